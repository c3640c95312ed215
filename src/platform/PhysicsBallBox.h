#pragma once
#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>

class btPersistentManifold;

// The contact of a ball with a box, in closed form. Bullet's default configuration has none for this
// pair and falls back on its general convex test; this one gives the point that test converges to:
// the ball's centre against the box shrunk by its margin, the margin and the radius then taken off
// (the box's edges and corners rounded by its margin), or, with the centre inside, the way out through
// the nearest face. The point goes into a manifold of the pair's own through Bullet's contact result,
// and the manifold is refreshed afterwards, as the general test does: its contacts persist and age
// by Bullet's rules.
class PhysicsBallBox : public btCollisionAlgorithm {
public:
    PhysicsBallBox(const btCollisionAlgorithmConstructionInfo& ci, bool ballFirst);
    ~PhysicsBallBox() override;

    void processCollision(const btCollisionObjectWrapper* body0Wrap, const btCollisionObjectWrapper* body1Wrap,
                          const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&, btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifoldArray) override;

    // Registered for the ball-box and the box-ball order of a pair. A pair with a contact threshold
    // too fine for the rounding of a contact point (a ball or box of next to no size: whether its
    // contacts last would be decided by the last bits) gets the general test.
    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        explicit CreateFunc(bool ballFirst) : ballFirst_(ballFirst) {}
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0Wrap,
                                                       const btCollisionObjectWrapper* body1Wrap) override;

        btCollisionAlgorithmCreateFunc* general = nullptr;

    private:
        bool ballFirst_;
    };

private:
    btPersistentManifold* manifold_ = nullptr;
    bool ballFirst_;
};
