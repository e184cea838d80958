#pragma once
// The whole maths library in one include: scalars, vectors, rotations,
// matrices, colours, bounds, rays and planes.

#include "engine/math/bounds.h"
#include "engine/math/colour.h"
#include "engine/math/mathf.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/plane.h"
#include "engine/math/quaternion.h"
#include "engine/math/ray.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"
