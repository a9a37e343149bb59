#pragma once

#include "variant.h"

#include <QString>

#include <array>
#include <functional>
#include <unordered_map>
#include <vector>

// The arguments of a call into the owner window by method name. The engine passes its
// record buffer and the other values by reference, so the owner can read the record and
// write the style argument.
struct OwnerArgs {
    std::vector<Variant>* record = nullptr;  // the record buffer, for calls that pass it
    std::array<Variant*, 3> values{};        // the remaining arguments, in order
    int count = 0;

    Variant& operator[](int i) const { return *values[static_cast<size_t>(i)]; }
    const Variant& field(int i) const { return (*record)[static_cast<size_t>(i)]; }
};

using OwnerMethod = std::function<Variant(OwnerArgs&)>;

// The public methods an owner window lets the grid engine call by name. Names are matched
// without regard to letter case ("Colo1" reaches a method registered as "colo1").
class OwnerMethods {
public:
    void add(const QString& name, OwnerMethod method);
    bool has(const QString& name) const;
    // Raises KepError 438 when the owner has no method of that name.
    Variant call(const QString& name, OwnerArgs& args) const;

private:
    struct FoldHash {
        size_t operator()(const QString& s) const noexcept;
    };
    struct FoldEqual {
        bool operator()(const QString& a, const QString& b) const noexcept {
            return QString::compare(a, b, Qt::CaseInsensitive) == 0;
        }
    };
    std::unordered_map<QString, OwnerMethod, FoldHash, FoldEqual> methods_;
};
