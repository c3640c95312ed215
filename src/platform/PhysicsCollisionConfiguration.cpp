/*
 * Hands out the closed-form create function for a sphere against a box, one for each order of the
 * two, and Bullet's default for every other pair.
 */
#include "platform/PhysicsCollisionConfiguration.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>

PhysicsCollisionConfiguration::PhysicsCollisionConfiguration(const btDefaultCollisionConstructionInfo& info)
    : btDefaultCollisionConfiguration(info) {
    // Named through the base class: a plain call would reach the override below and make general
    // point at ballBox_ itself.
    ballBox_.general = btDefaultCollisionConfiguration::getCollisionAlgorithmCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE);
    boxBall_.general = btDefaultCollisionConfiguration::getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE);
}

btCollisionAlgorithmCreateFunc* PhysicsCollisionConfiguration::getCollisionAlgorithmCreateFunc(int proxyType0, int proxyType1) {
    if (proxyType0 == SPHERE_SHAPE_PROXYTYPE && proxyType1 == BOX_SHAPE_PROXYTYPE) return &ballBox_;
    if (proxyType0 == BOX_SHAPE_PROXYTYPE && proxyType1 == SPHERE_SHAPE_PROXYTYPE) return &boxBall_;
    return btDefaultCollisionConfiguration::getCollisionAlgorithmCreateFunc(proxyType0, proxyType1);
}
