#include "platform/PhysicsBallBox.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <cmath>
#include <new>

namespace {
// A centre closer than this to the shrunk box has no direction of its own to it: it leaves through a face.
constexpr btScalar kInsideSquared = btScalar(1e-12);
// The finest contact threshold whose tests the rounding of a point cannot tip, far out as the world goes
// (that of a ball of 5 cm; the game's are 35 cm and more).
constexpr btScalar kFinestThreshold = btScalar(1e-3);
}  // namespace

PhysicsBallBox::PhysicsBallBox(const btCollisionAlgorithmConstructionInfo& ci, bool ballFirst)
    : btCollisionAlgorithm(ci), ballFirst_(ballFirst) {}

PhysicsBallBox::~PhysicsBallBox() {
    if (manifold_) m_dispatcher->releaseManifold(manifold_);
}

btCollisionAlgorithm* PhysicsBallBox::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                           const btCollisionObjectWrapper* body0Wrap,
                                                                           const btCollisionObjectWrapper* body1Wrap) {
    const btScalar threshold = btMin(body0Wrap->getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold),
                                     body1Wrap->getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold));
    if (!(threshold >= kFinestThreshold) && general) return general->CreateCollisionAlgorithm(ci, body0Wrap, body1Wrap);
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(PhysicsBallBox));
    return new (memory) PhysicsBallBox(ci, ballFirst_);
}

void PhysicsBallBox::getAllContactManifolds(btManifoldArray& manifoldArray) {
    if (manifold_) manifoldArray.push_back(manifold_);
}

void PhysicsBallBox::processCollision(const btCollisionObjectWrapper* body0Wrap, const btCollisionObjectWrapper* body1Wrap,
                                      const btDispatcherInfo&, btManifoldResult* resultOut) {
    // Made on the first contact test, as the general test makes its own.
    if (!manifold_) manifold_ = m_dispatcher->getNewManifold(body0Wrap->getCollisionObject(), body1Wrap->getCollisionObject());
    resultOut->setPersistentManifold(manifold_);
    const btCollisionObjectWrapper& ballWrap = ballFirst_ ? *body0Wrap : *body1Wrap;
    const btCollisionObjectWrapper& boxWrap = ballFirst_ ? *body1Wrap : *body0Wrap;
    const auto& ball = static_cast<const btSphereShape&>(*ballWrap.getCollisionShape());
    const auto& box = static_cast<const btBoxShape&>(*boxWrap.getCollisionShape());
    const btScalar radius = ball.getMargin();
    const btScalar margin = box.getMargin();
    const btVector3& half = box.getHalfExtentsWithoutMargin();
    const btTransform& boxPose = boxWrap.getWorldTransform();
    const btVector3 local = boxPose.invXform(ballWrap.getWorldTransform().getOrigin());

    // In the box's frame: the nearest point of the shrunk box, the way from it to the ball's centre
    // and the signed distance between the two rounded surfaces.
    const btVector3 nearest(btClamped(local.x(), -half.x(), half.x()), btClamped(local.y(), -half.y(), half.y()),
                            btClamped(local.z(), -half.z(), half.z()));
    const btVector3 away = local - nearest;
    const btScalar apart = away.length2();
    btVector3 normal, surface;
    btScalar distance;
    if (apart > kInsideSquared) {
        const btScalar length = btSqrt(apart);
        normal = away / length;
        surface = nearest + normal * margin;
        distance = length - radius - margin;
    } else {
        int axis = 0;
        btScalar least = half.x() - btFabs(local.x());
        for (int i = 1; i < 3; ++i) {
            const btScalar room = half[i] - btFabs(local[i]);
            if (room < least) least = room, axis = i;
        }
        normal.setValue(0, 0, 0);
        normal[axis] = local[axis] < 0 ? btScalar(-1) : btScalar(1);
        surface = local;
        surface[axis] = normal[axis] * (half[axis] + margin);
        distance = -(least + margin + radius);
    }
    // The general test's reach: both margins and the manifold's threshold.
    const btScalar reach = radius + margin + manifold_->getContactBreakingThreshold() + resultOut->m_closestPointDistanceThreshold;
    if (distance < 0 || distance * distance < reach * reach) {
        const btVector3 normalOnBox = boxPose.getBasis() * normal;
        const btVector3 pointOnBox = boxPose(surface);
        // The normal points from the second body to the first, the point lies on the second.
        if (ballFirst_) resultOut->addContactPoint(normalOnBox, pointOnBox, distance);
        else resultOut->addContactPoint(-normalOnBox, pointOnBox + normalOnBox * distance, distance);
    }
    resultOut->refreshContactPoints();
}
