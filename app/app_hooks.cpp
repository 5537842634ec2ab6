#include "app/app_hooks.h"

namespace delvane {
namespace {

// Constant-initialised, so hooks made during static initialisation of other
// modules find it ready.
const CAppHook* gFirstHook = nullptr;

}  // namespace

CAppHook::CAppHook(Callback callback, void* userData, AppHookKey key)
    : callback_(callback), userData_(userData), key_(key), next_(gFirstHook) {
    gFirstHook = this;
}

void RunAppHooks(AppHookKey key) {
    for (const CAppHook* hook = gFirstHook; hook; hook = hook->next_)
        if (hook->key_ == key) hook->callback_(hook->userData_);
}

}  // namespace delvane
