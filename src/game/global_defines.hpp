#pragma once
// The play scene's fixed numbers and its enums.
namespace GlobalDefines {

inline constexpr int g_BlockStartX = -309;
inline constexpr int g_BlockStartY = 421;
inline constexpr int g_BlockTermX = 103;
inline constexpr int g_BlockTermY = -103;
inline constexpr float g_BlockScaleX = 100;
inline constexpr float g_BlockScaleY = 100;
inline constexpr float g_BallDelay = 0.12f;
inline constexpr float g_BallSpeed = 400;
inline constexpr float g_BallScale = 52;
inline constexpr int g_EndLine = 8;
inline constexpr float g_ShootLineYStart = 0.09f;
inline constexpr float g_ShootLineYEnd = 0.828f;
inline constexpr int g_BlockCountPerLine = 7;
inline constexpr int g_BlockMapHeight = 9;
inline constexpr int g_BlockColorType = 7;
inline constexpr float g_WaveSpeed = 300;
inline constexpr float g_BeamSpeed = 3;
inline constexpr float g_FieldItemChance = 50;
inline constexpr float g_CollapseSoundTimeTerm = 0.1f;
inline constexpr float g_AngleLimit = 10;
inline constexpr float g_DeadAngle = 90;
inline constexpr float g_AnchorFinger = 10;
inline constexpr float g_AnchorLockTime = 1.25f;
inline constexpr int g_UpgradeBallMax = 10;
inline constexpr int g_UpgradeBeamXMax = 10;
inline constexpr int g_UpgradeBeamYMax = 10;
inline constexpr int g_UpgradeBeamCrossMax = 10;
inline constexpr int g_FixedHeight = 1280;
// A landed ball's centre stays this far from the middle, inside the side walls.
inline constexpr float g_BallLandMaxX = 343;

enum g_GameState : int { STOP = -1, WAIT = 0, DRAG = 1, SHOOT = 2, OVER = 3, POPUP = 4 };

enum class g_FieldItem : int {
    NONE = 0, BEAM_X = 1, BEAM_Y = 2, BEAM_CROSS = 3, COPY = 4, BOUNCE = 5,
    RANDOMSHOT = 6, DEAD = 7, JUMP = 8, STAR = 9, END = 10
};

enum class g_UseItem : int { NONE = 0, FIVE = 1, DOUBLE = 2, ROLLUP = 3, ALL = 4, END = 5 };

}  // namespace GlobalDefines

// Field-space helpers: the centre of a cell, computed in integers as the grid is defined.
namespace field {
inline float CellX(int mapX) { return float(GlobalDefines::g_BlockStartX + mapX * GlobalDefines::g_BlockTermX); }
inline float CellY(int mapY) { return float(GlobalDefines::g_BlockStartY + mapY * GlobalDefines::g_BlockTermY); }
}  // namespace field
