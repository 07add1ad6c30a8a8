#pragma once
// Operations on 2D affine transforms (TMat3, row vectors, row 2 = the
// translation) used by entities that drag, rotate or scale their sprites.
// Angles are in radians.

struct TMat3;
struct TVec3;

namespace QVR::Core {

// out = the inverse of m. A singular m (determinant 0, or a result that is
// not finite) gives the identity and false.
bool InverseAffine2D(TMat3& out, const TMat3& m);

// Length of row 1 (the y axis).
float GetTransformScaleY(const TMat3& m);
// Row 0 becomes |row 0| x (cos a, sin a).
void SetTransformAxisXAngle(TMat3& m, float angle);
// Row 1 becomes |row 1| x (-sin a, cos a).
void SetTransformAxisYAngle(TMat3& m, float angle);
// Turns both axes so that the x axis points at `angle`, keeping the lengths
// of the axes and the skew between them; the translation stays.
void SetTransformRotation(TMat3& m, float angle);

// Scales the vector's x and y to the length; a zero vector becomes
// (length, 0).
void SetVectorLength(TVec3& v, float length);

}  // namespace QVR::Core
