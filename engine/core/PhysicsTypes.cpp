/*
 * Hands the three 2D physics component types to the registry; naming them here makes this code
 * depend on their classes.
 */
#include "engine/core/PhysicsTypes.h"

#include "engine/core/BoxCollider2D.h"
#include "engine/core/CircleCollider2D.h"
#include "engine/core/Rigidbody2D.h"
#include "engine/core/TypeInfo.h"

namespace velto {

void PhysicsTypes::Register() {
    for (const TypeInfo* type : {&Rigidbody2D::StaticType(), &CircleCollider2D::StaticType(), &BoxCollider2D::StaticType()})
        TypeRegistry::Add(*type);
}

}  // namespace velto
