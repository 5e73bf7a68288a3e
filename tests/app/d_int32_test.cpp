#include <climits>

#include "app/d_int32.hpp"
#include "app_fixture.hpp"

struct D_Int32Access {
    static void Flip(D_Int32& v) { v.newByte_2 ^= 0x10; }
    static bool PlainAnywhere(const D_Int32& v, int32_t value) {
        const uint32_t u = uint32_t(value);
        return v.newByte_0 == uint8_t(u >> 24) && v.newByte_1 == uint8_t(u >> 16) && v.newByte_2 == uint8_t(u >> 8) &&
               v.newByte_3 == uint8_t(u);
    }
};

namespace {

class DInt32Test : public app_test::AppTest {};

TEST_F(DInt32Test, ValuesReadBackUnchangedAndAreNotHeldPlain) {
    for (int32_t v : {0, 1, -1, 255, 256, -256, 123456789, -987654321, INT32_MAX, INT32_MIN}) {
        D_Int32 d = v;
        EXPECT_EQ(int32_t(d), v);
        EXPECT_EQ(d.ToString(), std::to_string(v));
        if (v != 0) {
            EXPECT_FALSE(D_Int32Access::PlainAnywhere(d, v)) << v;
        }
    }
    EXPECT_TRUE(plugins::NativeServices::toasts().empty());
    EXPECT_FALSE(engine::Application::isQuitting());
}

TEST_F(DInt32Test, NeverAssignedReadsZeroAndCopiesAreIndependent) {
    D_Int32 unset;
    EXPECT_EQ(int32_t(unset), 0);
    D_Int32 a = 5;
    D_Int32 b = a;
    b = 9;
    EXPECT_EQ(int32_t(a), 5);
    EXPECT_EQ(int32_t(b), 9);
    EXPECT_FALSE(engine::Application::isQuitting());
}

// A changed byte no longer matches the checksum: the toast is shown and the game quits.
TEST_F(DInt32Test, AlteredMemoryQuitsWithTheMessage) {
    D_Int32 gems = 1500;
    D_Int32Access::Flip(gems);
    engine::LogCapture log;
    (void)int32_t(gems);
    EXPECT_TRUE(log.Contains("메모리 해킹됨"));
    ASSERT_EQ(plugins::NativeServices::toasts().size(), 1u);
    EXPECT_EQ(plugins::NativeServices::toasts()[0].text, "메모리 해킹됨");
    EXPECT_TRUE(plugins::NativeServices::toasts()[0].isLong);
    EXPECT_TRUE(engine::Application::isQuitting());
}

}  // namespace
