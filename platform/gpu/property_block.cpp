/*
 * Reads named values back as the type a caller asks for, and reports names that a program does not
 * declare. The getters share one pattern: find the value, accept its exact type, convert from a
 * closely related one, and otherwise return the fallback. A value of an unrelated type is thus
 * treated like a missing one.
 */
#include "platform/gpu/property_block.h"

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <utility>

#include "platform/core/log.h"
#include "platform/core/strict_checks.h"

namespace platform {
namespace {

// Strict runs (tests) start strict; a test may still switch it for a scope.
std::atomic<bool> g_strictNames{strictChecksRequested()};

}  // namespace

void setStrictPropertyNames(bool strict) { g_strictNames = strict; }
bool strictPropertyNames() { return g_strictNames; }

void reportUnknownProperty(const std::string& program, const std::string& name) {
    std::string message = "program \"" + program + "\" has no property \"" + name + "\"";
    // Strict mode throws before the name is recorded, so the same name can still be warned about
    // once strict mode is off.
    if (g_strictNames) throw std::logic_error(message);
    static std::mutex mutex;
    static std::set<std::pair<std::string, std::string>> reported;
    std::lock_guard lock(mutex);
    // insert() yields true just for a new pair, which limits the log to one warning even when a
    // name is set each frame.
    if (reported.insert({program, name}).second) logWarning(message);
}

float PropertyBlock::getFloat(const std::string& name, float fallback) const {
    const PropertyValue* v = find(name);
    if (!v) return fallback;
    if (auto* f = std::get_if<float>(v)) return *f;
    if (auto* i = std::get_if<int>(v)) return static_cast<float>(*i);
    return fallback;
}

int PropertyBlock::getInt(const std::string& name, int fallback) const {
    const PropertyValue* v = find(name);
    if (!v) return fallback;
    if (auto* i = std::get_if<int>(v)) return *i;
    // The cast drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
    if (auto* f = std::get_if<float>(v)) return static_cast<int>(*f);
    return fallback;
}

Vec4 PropertyBlock::getVector(const std::string& name, Vec4 fallback) const {
    const PropertyValue* v = find(name);
    if (!v) return fallback;
    if (auto* q = std::get_if<Vec4>(v)) return *q;
    if (auto* c = std::get_if<Color>(v)) return c->toVec4();
    return fallback;
}

Color PropertyBlock::getColor(const std::string& name, Color fallback) const {
    const PropertyValue* v = find(name);
    if (!v) return fallback;
    if (auto* c = std::get_if<Color>(v)) return *c;
    if (auto* q = std::get_if<Vec4>(v)) return {q->x, q->y, q->z, q->w};
    return fallback;
}

std::shared_ptr<const Texture> PropertyBlock::getTexture(const std::string& name) const {
    const PropertyValue* v = find(name);
    if (!v) return nullptr;
    if (auto* t = std::get_if<std::shared_ptr<const Texture>>(v)) return *t;
    return nullptr;
}

}  // namespace platform
