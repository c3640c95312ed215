#pragma once
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>

#include "platform/PhysicsBallBox.h"

// Bullet's default algorithms, but for balls against boxes: those get the closed-form contact
// instead of the general convex test.
class PhysicsCollisionConfiguration : public btDefaultCollisionConfiguration {
public:
    explicit PhysicsCollisionConfiguration(const btDefaultCollisionConstructionInfo& info = btDefaultCollisionConstructionInfo());

    btCollisionAlgorithmCreateFunc* getCollisionAlgorithmCreateFunc(int proxyType0, int proxyType1) override;

private:
    PhysicsBallBox::CreateFunc ballBox_{true};
    PhysicsBallBox::CreateFunc boxBall_{false};
};
