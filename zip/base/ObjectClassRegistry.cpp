/*
 * Keeps one process-wide map from class name to registration record, ordered without regard to
 * letter case and guarded by a mutex. The first Create makes the map and the matching last Free
 * destroys it. Add, RecordFor and Exists all take that mutex and treat a missing map as no
 * registry. The stream helpers write and read a name as one length byte followed by its
 * characters.
 */
#include "zip/base/ObjectClassRegistry.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <strings.h>

namespace kd {

namespace {

// With strcasecmp order, names that differ only in letter case are one key.
struct CaseInsensitiveLess {
    bool operator()(const std::string& a, const std::string& b) const {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    }
};

struct Registry {
    std::mutex mutex;
    // Counts Create calls not yet matched by Free; the map exists only while this is above zero.
    int lifetimes = 0;
    std::unique_ptr<std::map<std::string, tRegisterRec, CaseInsensitiveLess>> classes;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

// Cuts the namespaces off a demangled name, leaving template arguments whole.
std::string unqualified(const std::string& name) {
    // Example: for kd::A<std::x::B> the last "::" outside angle brackets ends at index 4, giving
    // A<std::x::B>.
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '<')
            ++depth;
        else if (name[i] == '>')
            --depth;
        else if (depth == 0 && name.compare(i, 2, "::") == 0)
            start = i + 2;
    }
    return name.substr(start);
}

} // namespace

std::string ClassNameOf(const std::type_info& type) {
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    // When demangling fails, the raw implementation name is cut instead.
    return unqualified(status == 0 && name ? name.get() : type.name());
}

bool ObjectClassRegistry::Exists() {
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    return r.classes != nullptr;
}

void ObjectClassRegistry::Create() {
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    if (r.lifetimes++ == 0)
        r.classes = std::make_unique<decltype(r.classes)::element_type>();
}

void ObjectClassRegistry::Free() {
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    if (--r.lifetimes == 0)
        r.classes.reset();
}

void ObjectClassRegistry::Add(const std::string& name, tRegisterRec record) {
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    if (!r.classes)
        throw Exception("The class registry does not exist before start-up or after the end");
    // Cut to the length a stream carries, so that the key matches what ReadClassName can return.
    const std::string key = name.substr(0, MaxClassNameLength);
    const std::type_index type = record.ObjectType;
    // emplace keeps the first record, so registering the same class again leaves its procedures
    // unchanged.
    const auto [present, added] = r.classes->emplace(key, std::move(record));
    if (!added && present->second.ObjectType != type)
        throw EClassNotFound("Class <" + key + "> is registered for another class already");
}

tRegisterRec ObjectClassRegistry::RecordFor(const std::string& name, const std::type_info& listType,
                                            const std::string& whenMissing) {
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    if (!r.classes)
        throw EClassNotFound(whenMissing);
    const auto found = r.classes->find(name);
    if (found == r.classes->end())
        throw EClassNotFound(whenMissing);
    // The list type must match exactly; a base of it does not count.
    if (found->second.ListType != std::type_index(listType))
        throw EClassNotFound("Class <" + name + "> does not belong in a list of <" +
                             ClassNameOf(listType) + ">");
    return found->second;
}

std::string ObjectClassRegistry::ReadClassName(Stream& stream) {
    std::uint8_t length = 0;
    stream.ReadBuffer(&length, 1);
    // A length byte allows up to 255 characters, more than WriteClassName ever writes.
    std::string name(length, '\0');
    stream.ReadBuffer(name.data(), length);
    return name;
}

void ObjectClassRegistry::WriteClassName(const std::string& name, Stream& stream) {
    const auto length = static_cast<std::uint8_t>(std::min(name.size(), MaxClassNameLength));
    stream.WriteBuffer(&length, 1);
    stream.WriteBuffer(name.data(), length);
}

} // namespace kd
