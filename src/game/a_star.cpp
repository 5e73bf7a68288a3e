/*
 * Finds a route over a grid by A* and logs a sample map with the route drawn in. Search makes
 * nodes as cells are reached, takes the one with the lowest estimated total from an ordered open
 * list and expands it, until the end cell comes out or the list is empty. FindPath runs Search and
 * then follows the parent links back from the end. The nodes belong to the map of made nodes; the
 * open list and the parent links are bare pointers into it, valid until the next Search clears it.
 */
#include "game/a_star.hpp"

#include <algorithm>
#include <cmath>

#include "engine/log.hpp"

A_STAR::Node::Node(int x, int y, Point end) : Location(x, y) {
    H = GetTraversalCost(Location, end);
    F = H;
}

void A_STAR::Node::SetParentNode(Node* parent) {
    parentNode = parent;
    G = parent->G + GetTraversalCost(Location, parent->Location);
    F = G + H;
}

float A_STAR::Node::GetTraversalCost(Point a, Point b) {
    const float dx = float(b.X - a.X), dy = float(b.Y - a.Y);
    return std::sqrt(dx * dx + dy * dy);
}

std::string A_STAR::Node::ToString() const {
    static const char* kNames[] = {"Untested", "Open", "Closed"};
    return std::to_string(Location.X) + ", " + std::to_string(Location.Y) + ": " + kNames[int(State)];
}

std::vector<A_STAR::Point> A_STAR::GetAdjacentLocations(Point p) {
    return {{p.X - 1, p.Y - 1}, {p.X - 1, p.Y}, {p.X - 1, p.Y + 1}, {p.X, p.Y + 1},
            {p.X + 1, p.Y + 1}, {p.X + 1, p.Y}, {p.X + 1, p.Y - 1}, {p.X, p.Y - 1}};
}

// Files the node under its F, or under the next free key just above it, leaving F itself
// unchanged. A second node with F 6 goes in at about 6.0001.
void A_STAR::OpenList_ADD(Node* node) {
    float key = node->F;
    auto held = [&](float k) {
        auto it = m_openList.lower_bound({k, 0});
        return it != m_openList.end() && it->first.first == k;
    };
    // The nudge keeps the order the keys had; once it stops changing the key the insertion
    // number alone keeps equal keys apart.
    while (held(key)) {
        const float next = key + 0.0001f;
        // From 2048 up a float's steps are over 0.0002 wide, so adding 0.0001 rounds back to the
        // same key; without this exit the loop would not end.
        if (next == key) break;
        key = next;
    }
    m_openList.emplace(std::make_pair(key, inserted_++), node);
}

bool A_STAR::Search() {
    m_openList.clear();
    m_makeNodes.clear();
    inserted_ = 0;
    const Map& map = SEARCH_SETTING.map;
    width = int(map.size());
    height = map.empty() ? 0 : int(map[0].size());
    const Point start = SEARCH_SETTING.StartLocation, end = SEARCH_SETTING.EndLocation;
    auto made = std::make_unique<Node>(start.X, start.Y, end);
    startNode = made.get();
    m_makeNodes[{start.X, start.Y}] = std::move(made);
    startNode->State = NodeState::Open;
    OpenList_ADD(startNode);
    Node* current = nullptr;
    while (!m_openList.empty()) {
        current = m_openList.begin()->second;
        m_openList.erase(m_openList.begin());
        current->State = NodeState::Closed;
        // H is the distance to the end, so it is 0 on the end cell alone.
        if (current->H == 0) break;
        for (Point p : GetAdjacentLocations(current->Location)) {
            if (p.X < 0 || p.Y < 0 || p.X >= width || p.Y >= height) continue;
            if (size_t(p.Y) >= map[size_t(p.X)].size() || !map[size_t(p.X)][size_t(p.Y)]) continue;
            auto& slot = m_makeNodes[{p.X, p.Y}];
            if (!slot) {
                slot = std::make_unique<Node>(p.X, p.Y, end);
                slot->SetParentNode(current);
            }
            Node* node = slot.get();
            if (node->State == NodeState::Closed) continue;
            if (node->State == NodeState::Open) {
                if (node->G > current->G + Node::GetTraversalCost(current->Location, node->Location)) {
                    node->SetParentNode(current);
                    // The older entry stays in the list and comes out later, when the node is
                    // closed and its G unchanged, so that second look at the neighbours improves
                    // nothing.
                    OpenList_ADD(node);
                }
            } else {
                node->SetParentNode(current);
                node->State = NodeState::Open;
                OpenList_ADD(node);
            }
        }
    }
    return current && current->H == 0;
}

std::vector<A_STAR::Point> A_STAR::FindPath() {
    std::vector<Point> path;
    if (!Search()) return path;
    const Point end = SEARCH_SETTING.EndLocation;
    auto it = m_makeNodes.find({end.X, end.Y});
    // The start has no parent, so it ends the walk and is left out; a start equal to the end gives
    // an empty path, as a blocked route does.
    for (Node* node = it == m_makeNodes.end() ? nullptr : it->second.get(); node && node->parentNode; node = node->parentNode)
        path.push_back(node->Location);
    std::reverse(path.begin(), path.end());
    return path;
}

std::string A_STAR_SAMPLE::ShowRoute(const std::string& title, const A_STAR::SearchParameters& setting,
                                     const std::vector<A_STAR::Point>& path) {
    std::string text = title + "\n";
    const int width = int(setting.map.size());
    const int height = setting.map.empty() ? 0 : int(setting.map[0].size());
    // Rows run from the highest y down, so (0, 0) prints at the bottom left.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const A_STAR::Point p(x, y);
            const char* mark = ".";
            if (p == setting.StartLocation) mark = "S";
            else if (p == setting.EndLocation) mark = "E";
            else if (!setting.map[size_t(x)][size_t(y)]) mark = "#";
            else if (std::find(path.begin(), path.end(), p) != path.end()) mark = "*";
            text += std::string("\t") + mark;
        }
        text += "\n";
    }
    return text;
}

std::string A_STAR_SAMPLE::Run() {
    // The wall leaves (3, 0) as its gap, so the path is (2, 1), (3, 0), (4, 0), (5, 1), (5, 2).
    A_STAR::SearchParameters setting({1, 2}, {5, 2}, A_STAR::Map(7, std::vector<bool>(5, true)));
    for (auto [x, y] : {std::pair{3, 4}, {3, 3}, {3, 2}, {3, 1}, {4, 1}}) setting.map[size_t(x)][size_t(y)] = false;
    A_STAR search(setting);
    const std::vector<A_STAR::Point> path = search.FindPath();
    const std::string title = std::string("길찾기[") + (path.empty() ? "막혔음" : "뚫렸음") + "]:";
    return ShowRoute(title, setting, path);
}

void A_STAR_SAMPLE::Start() { engine::Log::Info(Run()); }
