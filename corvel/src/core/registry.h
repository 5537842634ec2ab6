// Numbered handles for engine objects (databases, notes...). Numbers are never
// reused, so a stale handle stays invalid.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace corvel::detail {

template <typename T>
class Registry {
public:
    std::uint32_t Add(std::unique_ptr<T> object) {
        std::uint32_t h = next_++;
        if (h == 0) h = next_++;
        objects_.emplace(h, std::move(object));
        return h;
    }
    T* Find(std::uint32_t h) const {
        auto it = objects_.find(h);
        return it == objects_.end() ? nullptr : it->second.get();
    }
    bool Remove(std::uint32_t h) { return objects_.erase(h) > 0; }
    void Clear() { objects_.clear(); }
    template <typename F>
    void ForEach(F&& f) const {
        for (const auto& [h, object] : objects_) f(h, *object);
    }

private:
    std::unordered_map<std::uint32_t, std::unique_ptr<T>> objects_;
    std::uint32_t next_ = 1;
};

}  // namespace corvel::detail
