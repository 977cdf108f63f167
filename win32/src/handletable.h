// Handle tables for the GDI and user objects of the layer (fonts, icons, image lists): handles are
// serial numbers tagged with their kind, never reused, so a stale or foreign handle is simply absent.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace w32 {

static_assert(sizeof(uintptr_t) == 8, "handles carry a 40-bit serial number");

template <typename Record>
class HandleTable {
public:
    // kind: a distinct tag per table, so that one kind's handle is never another's.
    explicit HandleTable(uint32_t kind) : kind_(kind) {}

    template <typename Handle>
    Handle add(std::unique_ptr<Record> record) {
        const uintptr_t value = (static_cast<uintptr_t>(kind_) << 40) | ++serial_;
        records_[value] = std::move(record);
        return reinterpret_cast<Handle>(value);
    }

    // The record behind a live handle, or null.
    template <typename Handle>
    Record *find(Handle handle) const {
        const auto it = records_.find(reinterpret_cast<uintptr_t>(handle));
        return it == records_.end() ? nullptr : it->second.get();
    }

    template <typename Handle>
    bool remove(Handle handle) {
        return records_.erase(reinterpret_cast<uintptr_t>(handle)) != 0;
    }

    template <typename Fn>
    void forEach(Fn &&fn) const {
        for (const auto &[value, record] : records_) fn(*record);
    }

    int size() const { return static_cast<int>(records_.size()); }

private:
    uint32_t kind_;
    uintptr_t serial_ = 0;
    std::unordered_map<uintptr_t, std::unique_ptr<Record>> records_;
};

}  // namespace w32
