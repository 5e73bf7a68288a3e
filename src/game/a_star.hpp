#pragma once
// A* on a grid of walkable and blocked cells, eight directions, Euclidean step costs; and the
// sample component that routes around a wall and logs the map.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/object.hpp"

class A_STAR {
public:
    struct Point {
        int X = 0, Y = 0;
        Point() = default;
        Point(int x, int y) : X(x), Y(y) {}
        int64_t KEY() const { return int64_t(X) + int64_t(Y) * 10000; }
        bool operator==(const Point& o) const { return X == o.X && Y == o.Y; }
        bool operator!=(const Point& o) const { return !(*this == o); }
        Point operator-(const Point& o) const { return {X - o.X, Y - o.Y}; }
        size_t Hash() const { return size_t(X ^ Y); }
    };
    enum class NodeState { Untested = 0, Open = 1, Closed = 2 };

    class Node {
    public:
        Node(int x, int y, Point end);
        Node* parentNode = nullptr;
        Point Location;
        float G = 0, H = 0, F = 0;
        NodeState State = NodeState::Untested;
        int64_t KEY() const { return Location.KEY(); }
        void SetParentNode(Node* parent);
        static float GetTraversalCost(Point a, Point b);
        std::string ToString() const;
    };

    // Map[x][y]: true for a walkable cell.
    using Map = std::vector<std::vector<bool>>;
    struct SearchParameters {
        Point StartLocation, EndLocation;
        Map map;
        SearchParameters() = default;
        SearchParameters(Point start, Point end, Map m) : StartLocation(start), EndLocation(end), map(std::move(m)) {}
    };

    explicit A_STAR(SearchParameters parameters) : SEARCH_SETTING(std::move(parameters)) {}

    SearchParameters SEARCH_SETTING;
    int width = 0, height = 0;
    Node* startNode = nullptr;

    std::vector<Point> FindPath();
    bool Search();
    void OpenList_ADD(Node* node);
    static std::vector<Point> GetAdjacentLocations(Point p);

private:
    // Ordered by key, then by insertion: equal keys come out first in, first out even where
    // nudging the key no longer changes it.
    std::map<std::pair<float, uint64_t>, Node*> m_openList;
    uint64_t inserted_ = 0;
    // Keyed by (x, y): unique on a grid of any width.
    std::map<std::pair<int, int>, std::unique_ptr<Node>> m_makeNodes;
};

class A_STAR_SAMPLE : public engine::Component {
public:
    void Start() override;
    // The text the sample logs.
    static std::string Run();
    static std::string ShowRoute(const std::string& title, const A_STAR::SearchParameters& setting,
                                 const std::vector<A_STAR::Point>& path);
};
