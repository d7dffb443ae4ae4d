/*
 * Turns changes of the active and enabled flags into Awake, OnEnable, OnDisable and OnDestroy
 * calls. The subtree operations first settle the hierarchy flags and gather a list, then make the
 * calls from it, since a callback may itself switch objects. On a component, _awoken and _live
 * record what has already run; GoLive and GoDormant set _live and keep the scheduler informed.
 */
#include "platform/core/Lifecycle.h"

#include <deque>
#include <exception>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/schedule/Scheduler.h"

namespace krovnik::platform {

namespace {

// A fault in one component's callback is logged and does not stop the others.
template <class F>
void Guarded(Component& c, const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(std::string(what) + " of '" + c.name() + "' failed: " + e.what());
    }
}

bool SceneLoaded(const GameObject& obj) {
    return obj.scene().isLoaded();
}

// Scratch lists, one per nesting level (an OnEnable may switch other objects on, which walks again), so that
// switching objects on and off allocates nothing once the lists have grown.
class Scratch {
public:
    Scratch() : _list(Acquire()) {}
    ~Scratch() { --s_depth; }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    std::vector<GameObject*>& list() { return _list; }

private:
    static std::vector<GameObject*>& Acquire() {
        if (s_depth >= s_lists.size()) {
            s_lists.emplace_back();
        }
        // A deque keeps references to its elements valid when it grows at the end, so outer levels
        // can go on using their lists while a nested call adds one. Levels are released in reverse
        // order, as scopes end.
        auto& l = s_lists[s_depth++];
        l.clear();
        return l;
    }
    std::vector<GameObject*>& _list;
    static inline std::deque<std::vector<GameObject*>> s_lists;
    static inline std::size_t s_depth = 0;
};

}  // namespace

// Lists parents before children and stops at an inactive object. With the root on, its child off
// and a grandchild on, just the root is listed.
void Lifecycle::CollectActive(GameObject& obj, bool parentActive, std::vector<GameObject*>& out) {
    const bool active = parentActive && obj._activeSelf;
    // Counted on a real change only, so that walking an already active subtree does not make kept
    // lists be worked out again.
    if (active != obj._activeInHierarchy) {
        obj.CountActiveChange();
    }
    obj._activeInHierarchy = active;
    if (!obj._activeInHierarchy) {
        return;
    }
    out.push_back(&obj);
    for (Transform* c : obj.transform().children()) {
        CollectActive(c->gameObject(), true, out);
    }
}

void Lifecycle::Activate(GameObject& root) {
    GameObject* roots[] = {&root};
    Activate(roots);
}

void Lifecycle::Activate(std::span<GameObject* const> roots) {
    // Every call below is idempotent (Awake once, OnEnable only when not live), so the whole active
    // subtree is walked, also where parts of it were already awake.
    Scratch scratch;
    std::vector<GameObject*>& woken = scratch.list();
    for (GameObject* r : roots) {
        Transform* p = r->transform().parent();
        CollectActive(*r, p == nullptr || p->gameObject().activeInHierarchy(), woken);
    }
    for (GameObject* obj : woken) {
        // An object whose scene is not loaded ends the call here, OnEnable pass included; the
        // hierarchy flags set above remain.
        if (!SceneLoaded(*obj)) {
            return;
        }
        for (std::size_t i = 0; i < obj->_components.size(); ++i) {
            Component& c = *obj->_components[i];
            // Checked again for each component, because an earlier Awake may have switched this
            // object off.
            if (!c._awoken && obj->activeInHierarchy()) {
                // Set before the call, so that a nested activation does not run Awake twice and
                // one that throws is not retried.
                c._awoken = true;
                Guarded(c, "Awake", [&] { c.Awake(); });
            }
        }
    }
    for (GameObject* obj : woken) {
        for (std::size_t i = 0; i < obj->_components.size(); ++i) {
            Component& c = *obj->_components[i];
            // A nested activation during the Awake pass may already have made this component live.
            if (obj->activeInHierarchy() && c.enabledSelf() && !c._live) {
                GoLive(c);
            }
        }
    }
}

void Lifecycle::Deactivate(GameObject& root) {
    Scratch stackScratch;
    Scratch dormantScratch;
    std::vector<GameObject*>& stack = stackScratch.list();
    std::vector<GameObject*>& dormant = dormantScratch.list();
    stack.push_back(&root);
    while (!stack.empty()) {
        GameObject* obj = stack.back();
        stack.pop_back();
        Transform* p = obj->transform().parent();
        bool parentActive = p == nullptr || p->gameObject().activeInHierarchy();
        bool now = parentActive && obj->_activeSelf;
        if (now || !obj->_activeInHierarchy) {
            continue;  // still active, or already off with its subtree
        }
        // Cleared before the children are looked at, as they read their parent's flag. The whole
        // subtree is marked off before the first OnDisable runs.
        obj->_activeInHierarchy = false;
        obj->CountActiveChange();
        dormant.push_back(obj);
        const auto& children = obj->transform().children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            stack.push_back(&(*it)->gameObject());
        }
    }
    for (GameObject* obj : dormant) {
        for (std::size_t i = 0; i < obj->_components.size(); ++i) {
            Component& c = *obj->_components[i];
            if (c._live) {
                GoDormant(c);
            }
            if (auto* b = dynamic_cast<Behaviour*>(&c)) {
                // Outside the _live check, so a behaviour that was already disabled has its
                // routines stopped too.
                Scheduler::StopAllRoutines(*b);
            }
        }
    }
}

void Lifecycle::Attached(Component& c) {
    GameObject& obj = c.gameObject();
    // Nothing is lost by returning: _awoken stays false, so a later Activate that reaches the
    // object runs Awake.
    if (!obj.activeInHierarchy() || !SceneLoaded(obj)) {
        return;
    }
    c._awoken = true;
    Guarded(c, "Awake", [&] { c.Awake(); });
    // Awake may have switched the object off, disabled the component or already brought it live.
    if (obj.activeInHierarchy() && c.enabledSelf() && !c._live) {
        GoLive(c);
    }
}

void Lifecycle::EnabledChanged(Behaviour& b) {
    GameObject& obj = b.gameObject();
    if (!obj.activeInHierarchy() || !SceneLoaded(obj)) {
        return;
    }
    if (b.enabledSelf() && !b._live) {
        // Awake has to come before the first OnEnable.
        if (!b._awoken) {
            b._awoken = true;
            Guarded(b, "Awake", [&] { b.Awake(); });
        }
        GoLive(b);
    } else if (!b.enabledSelf() && b._live) {
        GoDormant(b);
    }
}

void Lifecycle::GoLive(Component& c) {
    c._live = true;
    Guarded(c, "OnEnable", [&] { c.OnEnable(); });
    // OnEnable may have disabled the behaviour again; _live is then false and the scheduler must
    // not be told it is live.
    if (auto* b = dynamic_cast<Behaviour*>(&c); b != nullptr && b->_live) {
        Scheduler::BehaviourLive(*b);
    }
}

void Lifecycle::GoDormant(Component& c) {
    // Cleared first, so that an OnDisable which switches the object off again does not come back
    // here.
    c._live = false;
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        Scheduler::BehaviourDormant(*b);
    }
    Guarded(c, "OnDisable", [&] { c.OnDisable(); });
}

void Lifecycle::DestroyComponent(Component& c) {
    // The object keeps a plain pointer to its transform, which would dangle.
    if (dynamic_cast<Transform*>(&c) != nullptr) {
        Log::Error("A transform cannot be removed from '" + c.name() + "'; destroy the object instead");
        return;
    }
    if (c._live) {
        GoDormant(c);
    }
    if (c._awoken) {
        Guarded(c, "OnDestroy", [&] { c.OnDestroy(); });
    }
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        // The scheduler must forget the behaviour before RemoveComponent frees it; `c` is invalid
        // after that.
        Scheduler::Forget(*b);
    }
    c.gameObject().RemoveComponent(&c);
}

// Works in passes over a list with parents first: everything goes dormant, then OnDestroy runs,
// then memory is freed from the end. For a root with children A and B the calls go root, A, B and
// the freeing B, A, root.
void Lifecycle::DestroyObject(GameObject& root) {
    std::vector<GameObject*> subtree;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* obj = stack.back();
        stack.pop_back();
        subtree.push_back(obj);
        const auto& children = obj->transform().children();
        // Pushed in reverse, so that the first child is popped first.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            stack.push_back(&(*it)->gameObject());
        }
    }
    for (GameObject* obj : subtree) {
        if (obj->_activeInHierarchy) {
            obj->CountActiveChange();
        }
        obj->_activeInHierarchy = false;
        for (std::size_t i = 0; i < obj->_components.size(); ++i) {
            if (obj->_components[i]->_live) {
                GoDormant(*obj->_components[i]);
            }
        }
    }
    for (GameObject* obj : subtree) {
        for (std::size_t i = 0; i < obj->_components.size(); ++i) {
            Component& c = *obj->_components[i];
            // A component that never had Awake gets no OnDestroy.
            if (c._awoken) {
                c._awoken = false;
                Guarded(c, "OnDestroy", [&] { c.OnDestroy(); });
            }
        }
    }
    // Children first, so that no object outlives its parent.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* obj = *it;
        for (auto& c : obj->_components) {
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                Scheduler::Forget(*b);
            }
        }
        Transform& t = obj->transform();
        // Needed above all for the root, whose parent lives on and would keep a pointer to a freed
        // transform.
        if (Transform* p = t.parent()) {
            auto& siblings = p->_children;
            std::erase(siblings, &t);
            t._parent = nullptr;
        }
        t._children.clear();
        obj->scene().Release(obj).reset();
    }
}

}  // namespace krovnik::platform
