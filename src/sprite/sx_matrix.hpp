#pragma once
// SxMatrix: the 2D point transform of one layer's corners: flip, scale, then rotate about the
// layer's pivot and move to its position.
#include <cmath>

#include "engine/math.hpp"

class SxMatrix {
public:
    struct Settings {
        float sX = 1, sY = 1;
        float Rot = 0;  // radians
        bool flip_X = false, flip_Y = false;
    };
    Settings m_matrixSet;
    float tempX = 0, tempY = 0, RCValue = 1, RSValue = 0;

    void SetMatrix(float sX, float sY, float rotationDegrees, bool flipX, bool flipY) {
        m_matrixSet = {sX, sY, rotationDegrees * 3.1415927f / 180.f, flipX, flipY};
        RCValue = std::cos(m_matrixSet.Rot);
        RSValue = std::sin(m_matrixSet.Rot);
    }

    engine::Vec3 Translate(engine::Vec2 zero, engine::Vec3 pos) {
        tempX = (m_matrixSet.flip_X ? -pos.x : pos.x) * m_matrixSet.sX;
        tempY = (m_matrixSet.flip_Y ? -pos.y : pos.y) * m_matrixSet.sY;
        return {zero.x + tempX * RCValue - tempY * RSValue, zero.y + tempX * RSValue + tempY * RCValue, pos.z};
    }
};
