/*
 * Provides small value types whose simple arithmetic is inline, while longer operations are
 * defined in the source file. By default, vectors are zero, matrices are the identity, a colour is
 * packed 0 and a rectangle is empty. TMat3 products chain left to right, and the result is applied
 * either to whole vectors or to 2D points. Colour channels live in one 32-bit word that the
 * accessors shift and mask.
 */
#pragma once
// Plain maths value types: float vectors, row-vector matrices (a point is a
// row on the left; row 2 of TMat3 is the 2D translation), packed ARGB colour
// and an integer rectangle.

#include <cstdint>

// Declared ahead so that TVec2 can name it in a constructor; the body of that constructor has to
// wait until TVec3 is complete.
struct TVec3;

struct TVec2 {
    float x = 0, y = 0;
    TVec2() = default;
    TVec2(float x_, float y_) : x(x_), y(y_) {}
    explicit TVec2(const TVec3& v);
    TVec2& operator+=(const TVec2& o) { x += o.x; y += o.y; return *this; }
    TVec2 operator+(const TVec2& o) const { return {x + o.x, y + o.y}; }
    TVec2 operator-(const TVec2& o) const { return {x - o.x, y - o.y}; }
    TVec2 operator*(float s) const { return {x * s, y * s}; }
    TVec2& operator*=(float s) { x *= s; y *= s; return *this; }
    TVec2& operator/=(float s) { x /= s; y /= s; return *this; }
    TVec2 operator/(float s) const { return {x / s, y / s}; }
    TVec2 operator-() const { return {-x, -y}; }
    // Compares exactly, without a tolerance: values reached by different arithmetic may differ,
    // and a NaN component makes a vector unequal even to itself.
    bool operator==(const TVec2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const TVec2& o) const { return !(*this == o); }
};

struct TVec3 {
    float x = 0, y = 0, z = 0;
    TVec3() = default;
    TVec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    TVec3(const TVec2& v, float z_) : x(v.x), y(v.y), z(z_) {}
    TVec3& operator+=(const TVec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    TVec3& operator-=(const TVec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    TVec3 operator+(const TVec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    TVec3 operator-(const TVec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    TVec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    TVec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    // Does not test s; Normalize checks the length before it divides.
    TVec3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    TVec3 operator-() const { return {-x, -y, -z}; }
    bool operator==(const TVec3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const TVec3& o) const { return !(*this == o); }
    float Dot(const TVec3& o) const { return x * o.x + y * o.y + z * o.z; }
    // Saves the square root, which is enough when lengths are only compared with each other.
    float LengthSquared() const { return Dot(*this); }
    float Length() const;
    void Normalize();
};

// Drops z; it does not divide by it.
inline TVec2::TVec2(const TVec3& v) : x(v.x), y(v.y) {}

struct TVec4 {
    float x = 0, y = 0, z = 0, w = 0;
    TVec4() = default;
    TVec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    bool operator==(const TVec4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    bool operator!=(const TVec4& o) const { return !(*this == o); }
};

struct TMat3 {
    TVec3 m[3];
    TMat3() : m{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}} {}
    TMat3(float a, float b, float c, float d, float e, float f, float g, float h, float i)
        : m{{a, b, c}, {d, e, f}, {g, h, i}} {}
    TVec3& operator[](int r) { return m[r]; }
    const TVec3& operator[](int r) const { return m[r]; }

    // The z of v weights row 2, so z = 1 applies the translation and z = 0 leaves it out.
    TVec3 TransformVector(const TVec3& v) const { return m[0] * v.x + m[1] * v.y + m[2] * v.z; }
    // Treats p as (x, y, 1) and ignores the third column: with identity axes and row 2 at (10,
    // 20), the point (1, 2) becomes (11, 22).
    TVec2 TransformPoint(const TVec2& p) const {
        return {p.x * m[0].x + p.y * m[1].x + m[2].x, p.x * m[0].y + p.y * m[1].y + m[2].y};
    }
    TMat3 operator*(const TMat3& b) const;  // apply this, then b
    // The product is built in a separate matrix before the assignment, so b may be this very
    // matrix.
    TMat3& operator*=(const TMat3& b) { return *this = *this * b; }
    // The angle is in radians; a quarter turn takes the direction (1, 0) to (0, 1).
    void Rotate(float angle);
    void Scale(float sx, float sy);
    void Scale(float s) { Scale(s, s); }
    bool operator==(const TMat3& o) const { return m[0] == o.m[0] && m[1] == o.m[1] && m[2] == o.m[2]; }

private:
    void Mul2x2(float a, float b, float c, float d);
};

struct TMat4 {
    TVec4 m[4];
    TMat4() : m{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}} {}
    TVec4& operator[](int r) { return m[r]; }
    const TVec4& operator[](int r) const { return m[r]; }
    void SetPerspective(float nearZ, float farZ, float fov, float widthFactor, const TVec2& centreOffset);
};

struct TColor {
    // Laid out as 0xAARRGGBB, with alpha in the top byte.
    uint32_t packed = 0;
    TColor() = default;
    // Channels are cut to their low 8 bits rather than clamped: 256 becomes 0 and -1 becomes 255.
    // Red 255, green 128, blue 0 and alpha 255 pack to 0xFFFF8000.
    TColor(int r, int g, int b, int a)
        : packed((uint32_t(a & 255) << 24) | (uint32_t(r & 255) << 16) | (uint32_t(g & 255) << 8) | uint32_t(b & 255)) {}
    // Reads x, y, z, w as red, green, blue, alpha, scaled by 255 and truncated, so 0.5 becomes
    // 127.
    explicit TColor(const TVec4& c);
    static TColor FromPacked(uint32_t v) { TColor c; c.packed = v; return c; }
    void SetPacked(uint32_t v) { packed = v; }
    uint32_t GetPacked() const { return packed; }
    // The shift of an unsigned word brings in zeros, so the top byte needs no mask.
    int GetAlpha() const { return int(packed >> 24); }
    int GetRed() const { return int((packed >> 16) & 255); }
    int GetGreen() const { return int((packed >> 8) & 255); }
    int GetBlue() const { return int(packed & 255); }
    // Clears only its own byte before merging the new one; the other setters work the same way.
    void SetAlpha(int v) { packed = (packed & 0x00FFFFFFu) | (uint32_t(v & 255) << 24); }
    void SetRed(int v) { packed = (packed & 0xFF00FFFFu) | (uint32_t(v & 255) << 16); }
    void SetGreen(int v) { packed = (packed & 0xFFFF00FFu) | (uint32_t(v & 255) << 8); }
    void SetBlue(int v) { packed = (packed & 0xFFFFFF00u) | uint32_t(v & 255); }
    bool operator==(const TColor& o) const { return packed == o.packed; }
    bool operator!=(const TColor& o) const { return packed != o.packed; }
};

struct TRect {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
    TRect() = default;
    TRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    static TRect Union(const TRect& a, const TRect& b);
    static TRect Intersect(const TRect& a, const TRect& b);
    // The half-open test means that rectangles sharing an edge never both contain a point, and
    // that an empty or inverted one contains none.
    bool Contains(int x, int y) const { return left <= x && x < right && top <= y && y < bottom; }
    // Negative for an inverted rectangle, such as Intersect returns when its arguments do not
    // overlap.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const TRect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};
