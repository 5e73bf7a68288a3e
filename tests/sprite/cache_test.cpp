// AF_STM: one record and texture per key while cached, keys cut at the first ".", and nothing
// stored for missing or broken files.
#include "engine/log.hpp"
#include "sprite/sprite_fixture.hpp"

namespace sprite_test {
namespace {

// Clearing the cache only makes it forget the record. Players that already hold it go on playing,
// and the next request for the same key parses the file again.
TEST_F(SpriteTest, PlayersShareARecordUntilTheCacheIsCleared) {
    Write("t/anim", FileOf({Simple(1, "a", 10)}));
    AF_SPRITE_ANI* a = Player("t/anim.spb");
    AF_SPRITE_ANI* b = Player("t/anim.spb");
    ASSERT_NE(a->m_ResData, nullptr);
    EXPECT_EQ(a->m_ResData, b->m_ResData);
    const auto old = a->m_ResData;

    AF_STM::I().Resource_Clear();
    AF_SPRITE_ANI* c = Player("t/anim.spb");
    EXPECT_NE(c->m_ResData, old) << "parsed again";
    EXPECT_EQ(a->m_ResData, old) << "earlier players keep theirs";
    driver.Frames(2);
    EXPECT_EQ(a->GetAnimationName(), "a");
}

// The cut ignores folders: in "ab.cd/anim.spb" the first dot is in the folder's name, so the key
// is "ab" and the file loaded is ab.
TEST_F(SpriteTest, KeysAreThePathBeforeItsFirstDot) {
    Write("ab", FileOf({Simple(1, "ab", 10)}));
    Write("t/plain", FileOf({Simple(1, "plain", 10)}));
    struct Case {
        const char* path;
        const char* key;
        const char* animation;
    } cases[] = {
        {"ab.cd/anim.spb", "ab", "ab"},
        {"t/plain", "t/plain", "plain"},
        {"t/plain.spb", "t/plain", "plain"},
        {"t/plain.x.y", "t/plain", "plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(AF_STM::KeyOf(c.path), c.key);
        auto data = AF_STM::I().GetResource_Sprite(nullptr, c.path);
        ASSERT_NE(data, nullptr);
        EXPECT_NE(data->FindAnimation(c.animation), nullptr);
    }
    // Four paths leave two records, since the three spellings of t/plain share one key.
    EXPECT_EQ(AF_STM::I().Dic_Sprite.size(), 2u);
}

// The two caches treat a miss differently: a sprite leaves no entry, a texture leaves an empty
// one. That empty entry is not final, so a picture that appears later is still found.
TEST_F(SpriteTest, MissingFilesAreNeverStoredAndMissingTexturesAreLookedUpAgain) {
    EXPECT_EQ(AF_STM::I().GetResource_Sprite(nullptr, "t/none.spb"), nullptr);
    EXPECT_FALSE(AF_STM::I().Dic_Sprite.count("t/none"));

    EXPECT_EQ(AF_STM::I().GetResource_Texture(nullptr, "t/pic.png"), nullptr);
    EXPECT_TRUE(AF_STM::I().Dic_Texture.count("t/pic")) << "stored as absent";
    WriteTexture("t/pic", 4, 4);
    auto texture = AF_STM::I().GetResource_Texture(nullptr, "t/pic.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 4);
    EXPECT_EQ(AF_STM::I().GetResource_Texture(nullptr, "t/pic"), texture);
}

// Data and picture have the same key, "t/anim", and stay apart only because each kind has its own
// map. Resource_Remove drops both entries, and a second call returns false as nothing is left to
// remove.
TEST_F(SpriteTest, ThePictureBesideTheDataIsTheTexture) {
    Write("t/anim", FileOf({Simple(1, "a", 10)}, "anim.png"));
    WriteTexture("t/anim", 16, 16);
    AF_SPRITE_ANI* a = Player("t/anim.spb");
    ASSERT_NE(a->GetTexture(), nullptr) << "the .png, not the .spb of the same name";
    EXPECT_EQ(a->m_path_spb, "t/anim");
    EXPECT_EQ(a->m_path_png, "t/anim");
    EXPECT_TRUE(AF_STM::I().Resource_Remove(a));
    EXPECT_TRUE(AF_STM::I().Dic_Sprite.empty());
    EXPECT_TRUE(AF_STM::I().Dic_Texture.empty());
    EXPECT_FALSE(AF_STM::I().Resource_Remove(a));
}

// File names from tables (inventory icons, dialogue speakers) reach the cache as they are; the
// key stops at the first ".", so no ".." ever reaches the resources.
TEST_F(SpriteTest, NamesFromTablesNeverLeaveTheAnimationFolder) {
    // The file really exists, so a null result shows that the name was cut, not that there was
    // nothing to find. "t/../../secret", for one, becomes "t/".
    Write("../secret", FileOf({Simple(1, "secret", 10)}));  // beside vesperin/, not in it
    for (const char* name : {"../secret", "t/../../secret", "/../secret.spb", "./../secret"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(AF_STM::I().GetResource_Sprite(nullptr, name), nullptr);
        EXPECT_EQ(AF_STM::I().GetResource_Texture(nullptr, name), nullptr);
    }
    // Only the sprite map is checked, because a missed texture may leave an entry in its own.
    EXPECT_TRUE(AF_STM::I().Dic_Sprite.empty());
}

}  // namespace
}  // namespace sprite_test
