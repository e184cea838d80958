/*
 * Mirrors colliders and rigidbodies into a Bullet world, steps it and reports trigger enters and
 * exits. Each scene object has one Entry with a Part per collider and perhaps a body; Add and
 * Remove edit these records and mark them dirty, and Sync later builds or moves the Bullet
 * objects. OnPhysics syncs, hands velocities to Bullet, steps, copies the results back and
 * compares the trigger overlaps with those of the step before. Queries sync first too, so they see
 * changes made since the last step. Trigger messages go out after the loops over the records,
 * since a handler may change them.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include <btBulletDynamicsCommon.h>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/log.h"

namespace engine {

namespace {

constexpr float DEG_TO_RAD = 0.017453292519943295f;
constexpr float RAD_TO_DEG = 57.29577951308232f;
// Floor for half extents and radii, so that a size or scale of zero still gives a shape with some
// volume.
constexpr float MIN_SIZE = 1e-4f;

btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Quaternion FromBt(const btQuaternion& q) { return Quaternion{q.x(), q.y(), q.z(), q.w()}.Normalised(); }
btTransform Pose(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
// Exact comparison is enough: an entry holds what the transform last returned, so a difference,
// however small, means that something moved it.
bool Same(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool Same(const Quaternion& a, const Quaternion& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

// What a collider's Bullet shape is made from; a change rebuilds it.
using ShapeKey = std::array<float, 12>;

// Gathers the values that a shape and its placement depend on. Slot 7 tells the kinds apart, so a
// box and a sphere with equal numbers never share a key. A solid sphere of radius 0.5 at scale 1
// without an offset gives 0, 0, 0, 0, 1, 1, 1, 2, 0.5 and then zeros.
ShapeKey KeyOf(const Collider& c, const Vector3& scale) {
    ShapeKey k{};
    k[0] = c.IsTrigger() ? 1.0f : 0.0f;
    k[1] = c.Centre().x, k[2] = c.Centre().y, k[3] = c.Centre().z;
    k[4] = scale.x, k[5] = scale.y, k[6] = scale.z;
    if (auto* b = dynamic_cast<const BoxCollider*>(&c)) {
        k[7] = 1, k[8] = b->Size().x, k[9] = b->Size().y, k[10] = b->Size().z;
    } else if (auto* s = dynamic_cast<const SphereCollider*>(&c)) {
        k[7] = 2, k[8] = s->Radius();
    } else if (auto* p = dynamic_cast<const CapsuleCollider*>(&c)) {
        k[7] = 3, k[8] = p->Radius(), k[9] = p->Height(), k[10] = static_cast<float>(p->Direction());
    } else if (auto* m = dynamic_cast<const MeshCollider*>(&c)) {
        k[7] = 4, k[8] = m->Convex() ? 1.0f : 0.0f, k[9] = static_cast<float>(m->Vertices().size());
        // Vertices edited in place with the same count are rare; a hash
        // of them keeps such an edit from going unnoticed.
        float h = 0;
        for (const Vector3& v : m->Vertices()) h = h * 1.0001f + v.x * 3.1f + v.y * 5.3f + v.z * 7.7f;
        k[10] = h;
    }
    return k;
}

// The Bullet shape of a collider at the given lossy scale, in the
// collider's own frame (its centre offset goes into the placement); null
// for shapes that cannot take part (a non-convex or empty mesh).
std::unique_ptr<btCollisionShape> MakeShape(const Collider& c, const Vector3& lossyScale) {
    // Box, sphere and capsule look the same when mirrored, so only the size of a negative scale
    // counts. The mesh below keeps the signed scale, as mirroring changes where its vertices lie.
    const Vector3 scale = Abs(lossyScale);
    if (auto* b = dynamic_cast<const BoxCollider*>(&c)) {
        Vector3 half = Vector3::Scale(Abs(b->Size()), scale) * 0.5f;
        half = Vector3::Max(half, Vector3{MIN_SIZE, MIN_SIZE, MIN_SIZE});
        auto shape = std::make_unique<btBoxShape>(ToBt(half));
        // Bullet rounds a box's corners by its margin; keep that small so
        // the box is the box the penetration test sees.
        shape->setMargin(std::min(0.01f, std::min(half.x, std::min(half.y, half.z)) * 0.5f));
        return shape;
    }
    if (auto* s = dynamic_cast<const SphereCollider*>(&c))
        return std::make_unique<btSphereShape>(std::max(MIN_SIZE, s->WorldRadius()));
    if (auto* p = dynamic_cast<const CapsuleCollider*>(&c)) {
        // The cross-section stays a circle, so the larger of the two side scales sets the radius.
        // Radius 0.5 and height 2 along Y at scale (1, 2, 3) give a radius of 1.5 and a straight
        // part of 4 - 3 = 1.
        float axisScale = scale.y, sideScale = std::max(scale.x, scale.z);
        if (p->Direction() == CapsuleCollider::X) axisScale = scale.x, sideScale = std::max(scale.y, scale.z);
        if (p->Direction() == CapsuleCollider::Z) axisScale = scale.z, sideScale = std::max(scale.x, scale.y);
        const float radius = std::max(MIN_SIZE, std::fabs(p->Radius()) * sideScale);
        // Our height is end to end; Bullet's is the straight part only.
        const float straight = std::max(0.0f, std::fabs(p->Height()) * axisScale - 2.0f * radius);
        if (p->Direction() == CapsuleCollider::X) return std::make_unique<btCapsuleShapeX>(radius, straight);
        if (p->Direction() == CapsuleCollider::Z) return std::make_unique<btCapsuleShapeZ>(radius, straight);
        return std::make_unique<btCapsuleShape>(radius, straight);
    }
    if (auto* m = dynamic_cast<const MeshCollider*>(&c)) {
        // Null is a normal result: the part stays on record, but Build makes no Bullet object for
        // it and Overlaps answers false.
        if (!m->Convex() || m->Vertices().empty()) return nullptr;
        auto hull = std::make_unique<btConvexHullShape>();
        // The false puts off the bounding box, which recalcLocalAabb then works out once for the
        // whole hull instead of after each point.
        for (const Vector3& v : m->Vertices()) hull->addPoint(ToBt(Vector3::Scale(v, lossyScale)), false);
        hull->recalcLocalAabb();
        hull->setMargin(0.0f);
        return hull;
    }
    return nullptr;
}

}  // namespace

// ---- the world's own records ---------------------------------------------------

struct PhysicsWorld::Impl {
    struct Entry;

    // One collider taking part.
    struct Part {
        // Not owned. A spare record still holds the old pointer until NewPart wipes it.
        Collider* collider = nullptr;
        // Drawn from nextId by each Add and never reused, so a collider that leaves and returns
        // gets a new one even if it lands in the same record.
        uint64_t id = 0;
        Entry* entry = nullptr;
        ShapeKey key{};
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btCollisionObject> object;  // when it stands alone (not in a body's shape)
        // Holds no rotation of its own, since a part turns with its object.
        btTransform local;                          // the centre offset, scaled
        // -1 for a part that is no child: a trigger, a part of an object without a body, or one
        // without a shape.
        int child = -1;                             // index in the body's compound shape
    };

    // Everything of one scene object: its colliders and its rigidbody.
    struct Entry {
        SceneObject* object = nullptr;
        uint64_t id = 0;
        Rigidbody* body = nullptr;
        std::vector<std::unique_ptr<Part>> parts;  // in the order they were added
        std::unique_ptr<btCompoundShape> compound;
        std::unique_ptr<btRigidBody> rigid;
        std::vector<Part*> children;  // by compound child index
        // Pose, scale and layer as last read or written back; NeedsRebuild and Sync compare the
        // transform with these to find what changed.
        Vector3 position{};
        Quaternion rotation{};
        Vector3 scale{};
        int layer = 0;
        std::array<float, 6> bodyKey{};
        bool built = false;
        // Set by Add, Remove and ApplySettings; the next Sync builds the entry again and clears
        // it.
        bool dirty = true;

        // True for a body that the simulation moves. It needs the Bullet body, so it is false
        // between a teardown and the next build.
        bool Dynamic() const { return rigid && body && !body->IsKinematic(); }
    };

    // Two overlapping parts in a fixed order, so that a pair found from either side compares
    // equal. The ids are copied out of the parts because a record can be reused, and the pair must
    // still compare as it did when it was found.
    struct Pair {
        Part* a;  // the lower id
        Part* b;
        uint64_t idA, idB;
        bool operator<(const Pair& o) const { return idA != o.idA ? idA < o.idA : idB < o.idB; }
        bool operator==(const Pair& o) const { return idA == o.idA && idB == o.idB; }
    };

    // Solid pairs only meet when one side is a moving body, neither is a
    // trigger (triggers are found by contact tests) and the layers meet.
    struct Filter : btOverlapFilterCallback {
        Impl* impl = nullptr;
        // Bullet asks this when two bounding boxes begin to overlap and keeps accepted pairs in
        // its cache. That is why a change of layer, trigger flag or matrix leads to a rebuild,
        // which makes Bullet ask again.
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            auto* a = static_cast<btCollisionObject*>(p0->m_clientObject);
            auto* b = static_cast<btCollisionObject*>(p1->m_clientObject);
            if (!a || !b) return false;
            // Trigger objects carry this flag. This does not hide them from the trigger pass, as
            // contactTest asks its callback's needsCollision instead.
            if ((a->getCollisionFlags() | b->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
            auto* ea = static_cast<Entry*>(a->getUserPointer());
            auto* eb = static_cast<Entry*>(b->getUserPointer());
            if (!ea || !eb || ea == eb) return false;
            // A kinematic body counts as still here, so two kinematic bodies, or one and a wall,
            // make no pair.
            if (!ea->Dynamic() && !eb->Dynamic()) return false;
            return impl->matrix->Collides(ea->layer, eb->layer);
        }
    };

    explicit Impl(CollisionMatrix& m) : matrix(&m), dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration) {
        filter.impl = this;
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // Bullet then refreshes the boxes of active objects only. Code that moves an object itself
        // calls updateSingleAabb, as Sync and MoveParts do, so that a query before the next step
        // finds it where it now is.
        world.setForceUpdateAllAabbs(false);
    }
    ~Impl() {
        // Bullet keeps plain pointers to these objects, so they are taken out while the world
        // still exists; the members are destroyed only after this body has run.
        for (auto& e : entries) Teardown(*e);
    }

    // Points at the PhysicsWorld's own matrix, so a new value assigned there is seen here at once.
    CollisionMatrix* matrix;
    // The order of these members matters: the world points at the configuration, dispatcher,
    // broadphase and solver, so it has to be built after them and destroyed before them.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    Filter filter;

    std::vector<std::unique_ptr<Entry>> entries;  // in the order objects first took part
    // The maps point into records owned by entries. The pointers hold when that vector grows,
    // because each record has its own allocation.
    std::unordered_map<const SceneObject*, Entry*> byObject;
    std::unordered_map<const Collider*, Part*> byCollider;
    std::vector<Pair> pairs;  // trigger pairs overlapping now, sorted
    // The trigger pass's working lists, kept so that a step allocates nothing.
    std::vector<Pair> pairsNow, exits, enters;
    std::vector<Part*> found;
    // Records of objects and colliders that left, kept for the next to come
    // (a collider switched off and on again reuses them, allocating nothing).
    std::vector<std::unique_ptr<Entry>> spareEntries;
    std::vector<std::unique_ptr<Part>> spareParts;
    std::vector<decltype(byObject)::node_type> spareObjectNodes;
    std::vector<decltype(byCollider)::node_type> spareColliderNodes;
    // Shared by entries and parts and only counting up, so sorting parts by id gives the order in
    // which they were added.
    uint64_t nextId = 1;
    Vector3 gravity{0.0f, -9.81f, 0.0f};

    // Finds the object's record or makes one, from a spare if possible. A new entry starts dirty,
    // so it has no Bullet objects until the next Sync.
    Entry& EntryFor(SceneObject& o) {
        if (auto it = byObject.find(&o); it != byObject.end()) return *it->second;
        std::unique_ptr<Entry> e;
        if (!spareEntries.empty()) {
            // A torn-down record: its lists are empty and keep their room.
            e = std::move(spareEntries.back());
            spareEntries.pop_back();
            e->body = nullptr;
            e->position = e->scale = Vector3{};
            e->rotation = Quaternion{};
            e->layer = 0;
            e->bodyKey = {};
            e->built = false;
            e->dirty = true;
        } else {
            e = std::make_unique<Entry>();
        }
        e->object = &o;
        e->id = nextId++;
        Entry& ref = *e;
        entries.push_back(std::move(e));
        if (!spareObjectNodes.empty()) {
            auto node = std::move(spareObjectNodes.back());
            spareObjectNodes.pop_back();
            // A map node taken out earlier gets a new key and goes back in, which saves the
            // allocation that emplace would make.
            node.key() = &o;
            node.mapped() = &ref;
            byObject.insert(std::move(node));
        } else {
            byObject.emplace(&o, &ref);
        }
        return ref;
    }

    // Retires an entry that has neither colliders nor a body. The record only changes owner, from
    // entries to spareEntries, so the caller's reference still leads to an existing Entry, though
    // one that EntryFor may hand to another scene object.
    void DropIfEmpty(Entry& e) {
        if (!e.parts.empty() || e.body) return;
        Teardown(e);
        if (auto node = byObject.extract(e.object)) spareObjectNodes.push_back(std::move(node));
        auto it = std::find_if(entries.begin(), entries.end(), [&](auto& p) { return p.get() == &e; });
        spareEntries.push_back(std::move(*it));
        entries.erase(it);
    }

    // A spare record is wiped here, when it is handed out again, and not when its collider leaves.
    // Until then it keeps its old pointer and id.
    std::unique_ptr<Part> NewPart() {
        if (spareParts.empty()) return std::make_unique<Part>();
        std::unique_ptr<Part> part = std::move(spareParts.back());
        spareParts.pop_back();
        *part = Part{};
        return part;
    }

    // Room for every record to become spare, taken as records are made, so
    // that switching colliders off never grows a spare list.
    void KeepRoomForSpares() {
        // Counts used and spare records together, since all of them could be spare at once. When 5
        // parts meet a capacity of 4, room for 10 is reserved, and the next five need no growth.
        const size_t parts = byCollider.size() + spareParts.size();
        const size_t objects = entries.size() + spareEntries.size();
        if (spareParts.capacity() < parts) spareParts.reserve(parts * 2);
        if (spareColliderNodes.capacity() < parts) spareColliderNodes.reserve(parts * 2);
        if (spareEntries.capacity() < objects) spareEntries.reserve(objects * 2);
        if (spareObjectNodes.capacity() < objects) spareObjectNodes.reserve(objects * 2);
    }

    void IndexCollider(const Collider* collider, Part* part) {
        if (spareColliderNodes.empty()) {
            byCollider.emplace(collider, part);
            return;
        }
        auto node = std::move(spareColliderNodes.back());
        spareColliderNodes.pop_back();
        node.key() = collider;
        node.mapped() = part;
        byCollider.insert(std::move(node));
    }

    // Takes the entry's objects out of Bullet and frees them but keeps the Part records, so
    // trigger pairs, which point at parts, outlast a rebuild. It does not set dirty: a caller that
    // keeps the entry does so or builds it again at once.
    void Teardown(Entry& e) {
        for (auto& p : e.parts) {
            if (p->object) world.removeCollisionObject(p->object.get());
            p->object.reset();
            p->shape.reset();
            p->child = -1;
        }
        if (e.rigid) world.removeRigidBody(e.rigid.get());
        e.rigid.reset();
        e.compound.reset();
        e.children.clear();
        e.built = false;
    }

    // The body settings whose change calls for a new Bullet body. The leading 1 tells a body whose
    // other values are all zero from no body at all.
    static std::array<float, 6> BodyKeyOf(const Rigidbody* rb) {
        if (!rb) return {};
        return {1.0f, rb->IsKinematic() ? 1.0f : 0.0f, rb->Mass(), static_cast<float>(rb->Constraints()), rb->Drag(),
                rb->AngularDrag()};
    }

    void ReadPose(Entry& e) {
        const Transform& t = e.object->GetTransform();
        e.position = t.Position();
        e.rotation = t.Rotation();
        e.scale = t.LossyScale();
        e.layer = e.object->Layer();
    }

    // Makes the entry's Bullet objects from its current state. With a rigidbody, the solid parts
    // become children of one compound shape on one Bullet body; triggers, and the parts of an
    // object without a body, each get a collision object of their own. A body with two solid boxes
    // and a trigger sphere thus becomes one Bullet body with children 0 and 1 plus one separate
    // object.
    void Build(Entry& e) {
        Teardown(e);
        ReadPose(e);
        e.bodyKey = BodyKeyOf(e.body);
        const btTransform pose = Pose(e.position, e.rotation);
        for (auto& p : e.parts) {
            p->key = KeyOf(*p->collider, e.scale);
            p->shape = MakeShape(*p->collider, e.scale);
            p->local = btTransform(btQuaternion::getIdentity(), ToBt(Vector3::Scale(p->collider->Centre(), e.scale)));
        }
        if (e.body) {
            e.compound = std::make_unique<btCompoundShape>(false);
            for (auto& p : e.parts) {
                if (!p->shape || p->collider->IsTrigger()) continue;
                // The number of children before adding is the index the new one gets. The children
                // list grows in step, so a child index reported by Bullet leads straight back to
                // its part.
                p->child = e.compound->getNumChildShapes();
                e.compound->addChildShape(p->local, p->shape.get());
                e.children.push_back(p.get());
            }
            Rigidbody& rb = *e.body;
            const bool kinematic = rb.IsKinematic();
            // Bullet takes a mass of 0 to mean that forces cannot move the body, as a kinematic
            // one requires.
            const float mass = kinematic ? 0.0f : rb.Mass();
            btVector3 inertia(0, 0, 0);
            // Has to follow the loop above, since the inertia comes from the shapes added there.
            // Without solid children it stays zero, which Bullet reads as a body that torque
            // cannot turn.
            if (!kinematic && e.compound->getNumChildShapes() > 0) e.compound->calculateLocalInertia(mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, e.compound.get(), inertia);
            // With no motion state (the null above), the start pose is given here and results are
            // later read from the body itself.
            info.m_startWorldTransform = pose;
            info.m_linearDamping = std::min(1.0f, rb.Drag() * 0.02f);
            info.m_angularDamping = std::min(1.0f, rb.AngularDrag() * 0.02f);
            info.m_friction = 0.0f;  // bodies slide along walls rather than stick to them
            e.rigid = std::make_unique<btRigidBody>(info);
            e.rigid->setUserPointer(&e);
            e.rigid->setUserIndex(-1);
            // Bullet would otherwise put a body that lies still to sleep, and a sleeping one would
            // not move when OnPhysics sets its velocity.
            e.rigid->setActivationState(DISABLE_DEACTIVATION);
            if (kinematic) e.rigid->setCollisionFlags(e.rigid->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            const int c = rb.Constraints();
            // A factor of 0 cancels motion along that world axis; FREEZE_POSITION_Y alone gives
            // (1, 0, 1).
            e.rigid->setLinearFactor(btVector3(c & RigidbodyConstraints::FREEZE_POSITION_X ? 0.0f : 1.0f,
                                               c & RigidbodyConstraints::FREEZE_POSITION_Y ? 0.0f : 1.0f,
                                               c & RigidbodyConstraints::FREEZE_POSITION_Z ? 0.0f : 1.0f));
            e.rigid->setAngularFactor(btVector3(c & RigidbodyConstraints::FREEZE_ROTATION_X ? 0.0f : 1.0f,
                                                c & RigidbodyConstraints::FREEZE_ROTATION_Y ? 0.0f : 1.0f,
                                                c & RigidbodyConstraints::FREEZE_ROTATION_Z ? 0.0f : 1.0f));
            // Set before addRigidBody, which would otherwise give the body the world's gravity.
            // ApplyGravity then sets it per body, so UseGravity can differ between them.
            e.rigid->setFlags(e.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            world.addRigidBody(e.rigid.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
            ApplyGravity(e);
            if (!kinematic) {
                // A new Bullet body has no motion, so a rebuild puts back the velocities kept in
                // the Rigidbody. The angular one is in degrees per second there and in radians in
                // Bullet: 180 becomes about 3.14.
                e.rigid->setLinearVelocity(ToBt(rb.m_velocity));
                e.rigid->setAngularVelocity(ToBt(rb.m_angularVelocity * DEG_TO_RAD));
            }
        }
        for (size_t i = 0; i < e.parts.size(); ++i) {
            Part& p = *e.parts[i];
            if (!p.shape || p.child >= 0) continue;
            p.object = std::make_unique<btCollisionObject>();
            p.object->setCollisionShape(p.shape.get());
            // Turns and moves the scaled offset with the object: an offset of (1, 0, 0) on an
            // object at (5, 0, 0), turned 180 degrees about Y, lands at (4, 0, 0).
            p.object->setWorldTransform(pose * p.local);
            p.object->setUserPointer(&e);
            // The index in parts, by which PartOf finds the collider again.
            p.object->setUserIndex(static_cast<int>(i));
            if (p.collider->IsTrigger())
                p.object->setCollisionFlags(p.object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            world.addCollisionObject(p.object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        }
        e.built = true;
        e.dirty = false;
    }

    void ApplyGravity(Entry& e) {
        if (!e.rigid || !e.body || e.body->IsKinematic()) return;
        e.rigid->setGravity(e.body->UseGravity() ? ToBt(gravity) : btVector3(0, 0, 0));
    }

    // Tells a change that needs new Bullet objects from a change of position or rotation alone,
    // for which Sync just moves them.
    bool NeedsRebuild(Entry& e) const {
        if (!e.built || e.dirty) return true;
        const Transform& t = e.object->GetTransform();
        const Vector3 scale = t.LossyScale();
        if (!Same(scale, e.scale) || e.object->Layer() != e.layer) return true;
        if (BodyKeyOf(e.body) != e.bodyKey) return true;
        // The dearest check comes last: each key is worked out anew, and for a mesh that goes
        // through all its vertices.
        for (auto& p : e.parts)
            if (KeyOf(*p->collider, scale) != p->key) return true;
        return false;
    }

    // Only parts with an object of their own need this, as children of the compound move with the
    // body. The pose comes from the entry, so its position and rotation must be up to date before
    // the call.
    void MoveParts(Entry& e) {
        const btTransform pose = Pose(e.position, e.rotation);
        for (auto& p : e.parts) {
            if (!p->object) continue;
            p->object->setWorldTransform(pose * p->local);
            world.updateSingleAabb(p->object.get());
        }
    }

    // Takes over what game code changed since the world last looked.
    void Sync() {
        for (auto& ep : entries) {
            Entry& e = *ep;
            if (NeedsRebuild(e)) {
                Build(e);
                continue;
            }
            const Transform& t = e.object->GetTransform();
            const Vector3 p = t.Position();
            const Quaternion q = t.Rotation();
            if (Same(p, e.position) && Same(q, e.rotation)) continue;
            e.position = p;
            e.rotation = q;
            if (e.rigid) {
                // Both transforms are set so that Bullet sees a jump and does not work out a
                // velocity from the distance between the old pose and the new.
                e.rigid->setWorldTransform(Pose(p, q));
                e.rigid->setInterpolationWorldTransform(Pose(p, q));
                world.updateSingleAabb(e.rigid.get());
            }
            MoveParts(e);
        }
    }

    // Turns what Bullet reports into a part. A body is looked up by child index, a standalone
    // object by the user index from Build; an index out of range or an object without an Entry
    // gives null.
    Part* PartOf(const btCollisionObject* co, int childIndex) const {
        if (!co) return nullptr;
        auto* e = static_cast<Entry*>(co->getUserPointer());
        if (!e) return nullptr;
        if (co == e->rigid.get())
            return childIndex >= 0 && static_cast<size_t>(childIndex) < e->children.size() ? e->children[static_cast<size_t>(childIndex)] : nullptr;
        const int i = co->getUserIndex();
        return i >= 0 && static_cast<size_t>(i) < e->parts.size() ? e->parts[static_cast<size_t>(i)].get() : nullptr;
    }

    bool Passes(const Part& p, const QueryFilter& f) const {
        // The & 31 keeps the shift within the 32-bit mask, whatever number the layer holds.
        if (!(f.layerMask & (1u << (p.entry->layer & 31)))) return false;
        if (p.collider->IsTrigger() && !f.triggers) return false;
        // Static here means having no Rigidbody at all, so staticOnly leaves out kinematic bodies
        // too.
        if (f.staticOnly && p.entry->body) return false;
        return true;
    }
};

// ---- contact and ray callbacks ------------------------------------------------------

// Collects the parts a trigger overlaps.
struct TriggerCallback : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld::Impl* impl;
    PhysicsWorld::Impl::Part* self;
    std::vector<PhysicsWorld::Impl::Part*>& found;  // emptied first

    TriggerCallback(const PhysicsWorld::Impl* i, PhysicsWorld::Impl::Part* s, std::vector<PhysicsWorld::Impl::Part*>& out)
        : impl(i), self(s), found(out) {
        found.clear();
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* co = static_cast<btCollisionObject*>(proxy->m_clientObject);
        auto* other = co ? static_cast<PhysicsWorld::Impl::Entry*>(co->getUserPointer()) : nullptr;
        if (!other || other == self->entry) return false;
        // At least one side needs a Rigidbody, and a kinematic one is enough; two objects without
        // a body never trigger each other.
        if (!self->entry->body && !other->body) return false;
        return impl->matrix->Collides(self->entry->layer, other->layer);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet also reports points where shapes are near but apart; a negative distance is the
        // depth of a real overlap.
        if (cp.getDistance() >= 0) return 0;
        // Bullet may hand over the two objects in either order, so the trigger's own side is found
        // first and the other side's index used.
        const bool selfFirst = w0->getCollisionObject() == self->object.get();
        const btCollisionObjectWrapper* other = selfFirst ? w1 : w0;
        auto* part = impl->PartOf(other->getCollisionObject(), selfFirst ? index1 : index0);
        // Two shapes can yield several contact points, but the part is listed once.
        if (part && std::find(found.begin(), found.end(), part) == found.end()) found.push_back(part);
        return 0;
    }
};

// Collects every part a query shape overlaps.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld::Impl* impl;
    const btCollisionObject* query;
    QueryFilter filter;
    std::vector<PhysicsWorld::Impl::Part*> found;

    OverlapCallback(const PhysicsWorld::Impl* i, const btCollisionObject* q, const QueryFilter& f) : impl(i), query(q), filter(f) {}
    // Layer and body are the same for all parts of an entry, so they are judged before the costly
    // shape test. The trigger flag belongs to a single part and is left to Passes in
    // addSingleResult, where the part is known.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* co = static_cast<btCollisionObject*>(proxy->m_clientObject);
        auto* e = co ? static_cast<PhysicsWorld::Impl::Entry*>(co->getUserPointer()) : nullptr;
        if (!e) return false;
        if (!(filter.layerMask & (1u << (e->layer & 31)))) return false;
        return !(filter.staticOnly && e->body);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        if (cp.getDistance() >= 0) return 0;
        const bool queryFirst = w0->getCollisionObject() == query;
        auto* part = impl->PartOf((queryFirst ? w1 : w0)->getCollisionObject(), queryFirst ? index1 : index0);
        if (part && impl->Passes(*part, filter) && std::find(found.begin(), found.end(), part) == found.end())
            found.push_back(part);
        return 0;
    }
};

struct PairCallback : btCollisionWorld::ContactResultCallback {
    bool touching = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*, int,
                             int) override {
        // One point inside both shapes is enough; at a distance of exactly 0 they do not count as
        // touching.
        if (cp.getDistance() < 0) touching = true;
        return 0;
    }
};

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    const PhysicsWorld::Impl* impl;
    QueryFilter filter;
    int child = -1;

    RayCallback(const PhysicsWorld::Impl* i, const QueryFilter& f, const btVector3& from, const btVector3& to)
        : ClosestRayResultCallback(from, to), impl(i), filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* co = static_cast<btCollisionObject*>(proxy->m_clientObject);
        auto* e = co ? static_cast<PhysicsWorld::Impl::Entry*>(co->getUserPointer()) : nullptr;
        if (!e) return false;
        if (!(filter.layerMask & (1u << (e->layer & 31)))) return false;
        if (filter.staticOnly && e->body) return false;
        // A standalone object is a single part and can be judged in full here, trigger flag
        // included. A body needs no such check, since its compound holds solid parts only.
        if (co != e->rigid.get()) {
            auto* part = impl->PartOf(co, -1);
            if (!part || !impl->Passes(*part, filter)) return false;
        }
        return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Bullet passes in only hits closer than the last one, so the child kept here belongs to
        // the hit that the base class stores. For a compound shape, m_triangleIndex is the child
        // index.
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

// ---- the subsystem ------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine&) : m_impl(std::make_unique<Impl>(m_matrix)) {}

// Defined here because destroying the unique_ptr needs the full Impl type.
PhysicsWorld::~PhysicsWorld() = default;

bool PhysicsWorld::ApplySettings(const PhysicsSettings& settings, std::string* error) {
    CollisionMatrix matrix;
    if (!settings.Apply(matrix, error)) return false;
    m_matrix = matrix;
    SetGravity(settings.m_gravity);
    // Pairs already made under the old matrix are dropped and remade.
    for (auto& e : m_impl->entries) e->dirty = true;
    return true;
}

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    m_gravity = gravity;
    // Build reads this copy, so bodies made later get the new value as well.
    m_impl->gravity = gravity;
    for (auto& e : m_impl->entries) m_impl->ApplyGravity(*e);
}

// Counts parts that have a shape. A collider added since the last Sync has none yet, and a
// non-convex or empty mesh never gets one.
size_t PhysicsWorld::ColliderCount() const {
    size_t n = 0;
    for (auto& e : m_impl->entries)
        for (auto& p : e->parts) n += p->shape ? 1 : 0;
    return n;
}

size_t PhysicsWorld::TriggerPairCount() const { return m_impl->pairs.size(); }

void PhysicsWorld::SyncTransforms() { m_impl->Sync(); }

void PhysicsWorld::Add(Collider& collider) {
    if (m_impl->byCollider.count(&collider)) return;
    auto& e = m_impl->EntryFor(collider.GetObject());
    auto part = m_impl->NewPart();
    part->collider = &collider;
    part->id = m_impl->nextId++;
    part->entry = &e;
    m_impl->IndexCollider(&collider, part.get());
    e.parts.push_back(std::move(part));
    m_impl->KeepRoomForSpares();
    e.dirty = true;
}

namespace {

// Sends a trigger message to every component of `self`'s object about
// `other`. The list is copied first: a handler may add or destroy
// components.
void SendTrigger(Collider& self, Collider& other, bool enter) {
    // The copy keeps its first few in place, so most triggers allocate nothing.
    constexpr size_t IN_PLACE = 8;
    // With 10 components the first 8 go here and the last two into `more` at 0 and 1. Components
    // added by a handler are not in the copy and get no message for this event.
    Ref<Component> inPlace[IN_PLACE];
    std::vector<Ref<Component>> more;
    const auto& components = self.GetObject().Components();
    const size_t count = components.size();
    for (size_t i = 0; i < count; ++i) {
        if (i < IN_PLACE) inPlace[i] = Ref<Component>(components[i].get());
        else more.emplace_back(components[i].get());
    }
    for (size_t i = 0; i < count; ++i) {
        Component* c = (i < IN_PLACE ? inPlace[i] : more[i - IN_PLACE]).Get();
        if (!c) continue;
        if (enter)
            c->OnTriggerEnter(other);
        else
            c->OnTriggerExit(other);
    }
}

}  // namespace

void PhysicsWorld::Remove(Collider& collider) {
    auto it = m_impl->byCollider.find(&collider);
    if (it == m_impl->byCollider.end()) return;
    Impl::Part* part = it->second;
    Impl::Entry& e = *part->entry;
    // Its pairs end now: each sends one exit, after the records are gone so
    // that a handler that disables more colliders finds a tidy world.
    std::vector<std::pair<Collider*, uint64_t>> partners;
    auto& pairs = m_impl->pairs;
    for (auto p = pairs.begin(); p != pairs.end();) {
        if (p->a == part || p->b == part) {
            Impl::Part* other = p->a == part ? p->b : p->a;
            partners.emplace_back(other->collider, other->id);
            // Erasing in place keeps the list sorted, which the binary searches and set
            // differences in OnPhysics rely on.
            p = pairs.erase(p);
        } else {
            ++p;
        }
    }
    m_impl->spareColliderNodes.push_back(m_impl->byCollider.extract(it));
    // The whole entry is torn down, as the part may be a child of the compound and the indices
    // after it shift. The remaining parts have no shape until the next Sync builds them again.
    m_impl->Teardown(e);
    auto kept = std::find_if(e.parts.begin(), e.parts.end(), [&](auto& p) { return p.get() == part; });
    m_impl->spareParts.push_back(std::move(*kept));
    e.parts.erase(kept);
    e.dirty = true;
    m_impl->DropIfEmpty(e);
    for (auto& [other, id] : partners) {
        SendTrigger(collider, *other, false);
        // A collider that left and came back has the same address but a new id, and its new stay
        // must not get the exit of the old one.
        auto found = m_impl->byCollider.find(other);
        if (found != m_impl->byCollider.end() && found->second->id == id) SendTrigger(*other, collider, false);
    }
}

void PhysicsWorld::Add(Rigidbody& body) {
    auto& e = m_impl->EntryFor(body.GetObject());
    if (e.body) return;  // one body per object; a second one does nothing
    e.body = &body;
    e.dirty = true;
    m_impl->KeepRoomForSpares();
}

void PhysicsWorld::Remove(Rigidbody& body) {
    auto it = m_impl->byObject.find(&body.GetObject());
    // Add never took up a second body on the object, so removing that one must not take the first
    // away.
    if (it == m_impl->byObject.end() || it->second->body != &body) return;
    Impl::Entry& e = *it->second;
    m_impl->Teardown(e);
    e.body = nullptr;
    e.dirty = true;
    m_impl->DropIfEmpty(e);
}

void PhysicsWorld::OnPhysics(Engine&, float fixedDelta) {
    Impl& w = *m_impl;
    w.Sync();
    // Velocities and forces set by game code since the last step.
    for (auto& e : w.entries) {
        if (!e->Dynamic()) continue;
        Rigidbody& rb = *e->body;
        // Between steps the Rigidbody's fields are the master copy: they overwrite what Bullet
        // holds, and the result is read back after the step.
        e->rigid->setLinearVelocity(ToBt(rb.m_velocity));
        e->rigid->setAngularVelocity(ToBt(rb.m_angularVelocity * DEG_TO_RAD));
        if (rb.m_pendingForce.SqrLength() > 0) e->rigid->applyCentralForce(ToBt(rb.m_pendingForce));
        // Cleared once handed over, so that the same force is not applied again in the next step.
        rb.m_pendingForce = {};
    }
    // With 0 as the most sub-steps, Bullet makes one step of exactly fixedDelta and saves up no
    // left-over time.
    if (fixedDelta > 0) w.world.stepSimulation(fixedDelta, 0);
    // Results back to the objects.
    for (auto& e : w.entries) {
        if (!e->Dynamic()) continue;
        Rigidbody& rb = *e->body;
        const btTransform& t = e->rigid->getWorldTransform();
        Transform& transform = e->object->GetTransform();
        transform.SetPositionAndRotation(FromBt(t.getOrigin()), FromBt(t.getRotation()));
        // Read back from the transform rather than taken from Bullet, as the value may be rounded
        // on its way through. Sync compares exactly and would otherwise see a move that nobody
        // made.
        e->position = transform.Position();
        e->rotation = transform.Rotation();
        rb.m_velocity = rb.Constrained(FromBt(e->rigid->getLinearVelocity()), 0);
        rb.m_angularVelocity = rb.Constrained(FromBt(e->rigid->getAngularVelocity()) * RAD_TO_DEG, 3);
        // The trigger pass below needs the boxes at their new places, both the body's and those of
        // its separate trigger parts.
        w.world.updateSingleAabb(e->rigid.get());
        w.MoveParts(*e);
    }

    // Trigger overlaps now.
    std::vector<Impl::Pair>& now = w.pairsNow;
    now.clear();
    for (auto& e : w.entries) {
        for (auto& p : e->parts) {
            // Only triggers start a test; a solid part turns up as the other side. Two triggers
            // find each other twice, which the unique below evens out.
            if (!p->object || !p->collider->IsTrigger()) continue;
            TriggerCallback cb(&w, p.get(), w.found);
            w.world.contactTest(p->object.get(), cb);
            for (Impl::Part* other : cb.found) {
                Impl::Pair pair = p->id < other->id ? Impl::Pair{p.get(), other, p->id, other->id}
                                                    : Impl::Pair{other, p.get(), other->id, p->id};
                now.push_back(pair);
            }
        }
    }
    // set_difference needs both lists sorted. If the last step had (1, 2) and (1, 5) and this one
    // has (1, 5) and (3, 4), then (1, 2) is an exit and (3, 4) an enter, while (1, 5) sends
    // nothing.
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());
    std::vector<Impl::Pair>& exits = w.exits;
    std::vector<Impl::Pair>& enters = w.enters;
    exits.clear();
    enters.clear();
    std::set_difference(w.pairs.begin(), w.pairs.end(), now.begin(), now.end(), std::back_inserter(exits));
    std::set_difference(now.begin(), now.end(), w.pairs.begin(), w.pairs.end(), std::back_inserter(enters));
    // Done before any message goes out, so that a Remove called from a handler edits the list of
    // this step.
    std::swap(w.pairs, now);  // the old list's room serves the next step

    // A handler may disable or destroy colliders; a pair whose collider left
    // meanwhile has had its exit already (or never needs its enter).
    auto live = [&](Impl::Part* p, uint64_t id) {
        // The old pointer serves only as a key and is not followed. Record and id must match too,
        // as the record may have gone to another collider, or the same collider may have come back
        // under a new id.
        auto it = w.byCollider.find(p->collider);
        return it != w.byCollider.end() && it->second == p && p->id == id;
    };
    for (const Impl::Pair& pair : exits) {
        Collider* a = pair.a->collider;
        Collider* b = pair.b->collider;
        SendTrigger(*a, *b, false);
        SendTrigger(*b, *a, false);
    }
    for (const Impl::Pair& pair : enters) {
        // Remove erases the pairs of a collider that leaves, so a pair no longer in the list gets
        // no enter.
        if (!std::binary_search(w.pairs.begin(), w.pairs.end(), pair)) continue;
        if (!live(pair.a, pair.idA) || !live(pair.b, pair.idB)) continue;
        Collider* a = pair.a->collider;
        Collider* b = pair.b->collider;
        SendTrigger(*a, *b, true);
        // Looked up again because the first handler may have removed either collider, and the pair
        // with it.
        if (std::binary_search(w.pairs.begin(), w.pairs.end(), pair)) SendTrigger(*b, *a, true);
    }
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit,
                           const QueryFilter& filter) {
    const float len = direction.Length();
    // The form !(maxDistance > 0) turns down NaN as well. An endless ray is refused because Bullet
    // needs an end point.
    if (len < 1e-12f || !(maxDistance > 0) || !std::isfinite(maxDistance)) return false;
    m_impl->Sync();
    const Vector3 dir = direction / len;
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
    RayCallback cb(m_impl.get(), filter, from, to);
    m_impl->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    Impl::Part* part = m_impl->PartOf(cb.m_collisionObject, cb.child);
    if (!part) return false;
    hit.collider = part->collider;
    hit.point = FromBt(cb.m_hitPointWorld);
    hit.normal = FromBt(cb.m_hitNormalWorld).Normalised();
    // The fraction runs from 0 at the origin to 1 at the end, so 0.25 of a ray of 20 is 5. The
    // length of `direction` plays no part, as it was divided out above.
    hit.distance = cb.m_closestHitFraction * maxDistance;
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& centre, float radius, const QueryFilter& filter) {
    std::vector<Collider*> out;
    if (!(radius > 0) || !std::isfinite(radius)) return out;
    m_impl->Sync();
    btSphereShape sphere(radius);
    // The probe is never added to the world; contactTest only needs its shape and pose, so both
    // can live on the stack.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
    OverlapCallback cb(m_impl.get(), &probe, filter);
    m_impl->world.contactTest(&probe, cb);
    // Bullet's order follows its tree of boxes; sorting by id gives the order in which the
    // colliders were added.
    std::sort(cb.found.begin(), cb.found.end(), [](auto* a, auto* b) { return a->id < b->id; });
    for (auto* p : cb.found) out.push_back(p->collider);
    return out;
}

bool PhysicsWorld::Overlaps(const Collider& a, const Collider& b) {
    m_impl->Sync();
    auto ia = m_impl->byCollider.find(&a), ib = m_impl->byCollider.find(&b);
    if (ia == m_impl->byCollider.end() || ib == m_impl->byCollider.end()) return false;
    Impl::Part& pa = *ia->second;
    Impl::Part& pb = *ib->second;
    if (!pa.shape || !pb.shape) return false;
    // Each shape on its own, where it stands, even when it is part of a body.
    btCollisionObject oa, ob;
    oa.setCollisionShape(pa.shape.get());
    oa.setWorldTransform(Pose(pa.entry->position, pa.entry->rotation) * pa.local);
    ob.setCollisionShape(pb.shape.get());
    ob.setWorldTransform(Pose(pb.entry->position, pb.entry->rotation) * pb.local);
    PairCallback cb;
    // Tests just these two shapes without the broadphase or the filter, so layers and trigger
    // flags do not matter, and two colliders of one object can be compared.
    m_impl->world.contactPairTest(&oa, &ob, cb);
    return cb.touching;
}

}  // namespace engine
