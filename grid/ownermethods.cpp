/*
 * Registers owner-window methods by name and calls them by name, ignoring letter case. A hash and
 * an equality that both fold case make "Colo1" and "colo1" the same key. call raises KepError 438
 * for a name never added.
 */
#include "ownermethods.h"

#include "keperror.h"

// 64-bit FNV-1a over case-folded code units, so names differing only in case hash alike, as
// FoldEqual requires.
size_t OwnerMethods::FoldHash::operator()(const QString& s) const noexcept {
    size_t h = 1469598103934665603ull;
    for (const QChar c : s) h = (h ^ c.toCaseFolded().unicode()) * 1099511628211ull;
    return h;
}

void OwnerMethods::add(const QString& name, OwnerMethod method) {
    // Adding a name again, in any case, replaces the method but keeps the first spelling as key.
    methods_[name] = std::move(method);
}

bool OwnerMethods::has(const QString& name) const { return methods_.count(name) > 0; }

Variant OwnerMethods::call(const QString& name, OwnerArgs& args) const {
    const auto it = methods_.find(name);
    if (it == methods_.end())
        throw KepError(438, QStringLiteral("El objeto no acepta esta propiedad o método"), name);
    return it->second(args);
}
