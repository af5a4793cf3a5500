/*
 * Resolves file names to full paths, reads files whole, parses XML property lists and replaces
 * files atomically. A read goes through fullPathForFilename, which takes the mutex, tries the
 * cache and falls back to resolve; the lock is released before the file is opened. Property lists
 * take a second stage: the text goes to PlistReader, a recursive descent over the parsed tree that
 * reports the first fault and returns nothing, which the public methods turn into an empty
 * container. Search paths and cache share one mutex, and changing the paths clears the cache.
 * Writing uses neither of them.
 */
#include "engine/io/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <pugixml.hpp>

#include "engine/core/Diagnostics.h"
#include "engine/io/Base64.h"
#include "engine/system/Paths.h"

namespace eng {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kAssetPrefix = "file:///android_asset/";

// stat follows symbolic links, so a link to a file passes, while a folder, a device or a dangling
// link does not.
bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Puts exactly one slash between the parts when the folder lacks one: "a" and "a/" with "b" both
// give "a/b". An empty folder leaves the name as it is, so it does not become absolute.
std::string joined(const std::string& folder, std::string_view name) {
    if (folder.empty())
        return std::string(name);
    return folder.back() == '/' ? folder + std::string(name) : folder + "/" + std::string(name);
}

// ---- Property lists ------------------------------------------------------------------------------

/// Reads one property-list document; the first fault stops it with the line where it lies.
class PlistReader {
  public:
    // Both views are kept, not copied, so the caller's text and name must outlive the reader.
    PlistReader(std::string_view xml, std::string_view name) : xml_(xml), name_(name) {}

    /// The root element's value, or nothing (reported) when the document is malformed.
    std::optional<Value> read() {
        pugi::xml_document doc;
        auto result = doc.load_buffer(xml_.data(), xml_.size(), pugi::parse_default);
        if (!result)
            return fail(result.offset, result.description());
        pugi::xml_node root = doc.document_element();
        // The plist wrapper is optional: a document whose root is itself a value element, such as
        // a bare dict, is read too. An empty wrapper yields a null node, caught by the next test.
        if (std::strcmp(root.name(), "plist") == 0)
            root = firstElement(root);
        if (!root)
            return fail(0, "no value in the property list");
        return value(root);
    }

  private:
    // Steps over text and other non-element children; the null node returned when there is none
    // tests as false.
    static pugi::xml_node firstElement(pugi::xml_node node) {
        for (auto child : node.children())
            if (child.type() == pugi::node_element)
                return child;
        return {};
    }

    // Dispatches on the tag and recurses through dict and array for nested containers. A failure
    // deep inside is reported once, where it is found; the callers above only pass the nullopt on.
    std::optional<Value> value(pugi::xml_node node) {
        std::string_view tag = node.name();
        std::string text = node.child_value();
        if (tag == "dict")
            return dict(node);
        if (tag == "array")
            return array(node);
        if (tag == "string")
            return Value(text);
        if (tag == "integer")
            return integer(node, text);
        if (tag == "real")
            return real(node, text);
        if (tag == "true")
            return Value(true);
        if (tag == "false")
            return Value(false);
        if (tag == "data")
            return Value(base64Decode(text));
        if (tag == "date")
            return Value(text);
        return fail(node.offset_debug(), "unknown element <" + std::string(tag) + ">");
    }

    std::optional<Value> dict(pugi::xml_node node) {
        ValueMap map;
        // Holds the state of the loop: empty means a key element must come next, set means the
        // next element is that key's value.
        std::optional<std::string> key;
        for (auto child : node.children()) {
            if (child.type() != pugi::node_element)
                continue;
            if (!key) {
                if (std::strcmp(child.name(), "key") != 0)
                    return fail(child.offset_debug(),
                                "<" + std::string(child.name()) + "> where a <key> was expected");
                key = child.child_value();
                continue;
            }
            auto item = value(child);
            if (!item)
                return std::nullopt;
            // A repeated key is not an error; the later value replaces the earlier one.
            map.insert_or_assign(*key, std::move(*item));
            key.reset();
        }
        // A key still held after the last child had no element following it.
        if (key)
            return fail(node.offset_debug(), "key '" + *key + "' has no value");
        return Value(std::move(map));
    }

    std::optional<Value> array(pugi::xml_node node) {
        ValueVector items;
        for (auto child : node.children()) {
            if (child.type() != pugi::node_element)
                continue;
            auto item = value(child);
            if (!item)
                return std::nullopt;
            items.push_back(std::move(*item));
        }
        return Value(std::move(items));
    }

    std::optional<Value> integer(pugi::xml_node node, const std::string& text) {
        char* end = nullptr;
        // strtoll sets errno on overflow but never clears it, so a stale ERANGE would make a good
        // number look out of range.
        errno = 0;
        long long number = std::strtoll(text.c_str(), &end, 10);
        // Three separate refusals: no digits at all (""), something left after them ("12px" stops
        // at 'p'), and a value too large for long long, which strtoll would otherwise clamp.
        if (end == text.c_str() || *end != '\0' || errno == ERANGE)
            return fail(node.offset_debug(), "'" + text + "' is not an integer");
        return Value(static_cast<std::int64_t>(number));
    }

    std::optional<Value> real(pugi::xml_node node, const std::string& text) {
        char* end = nullptr;
        double number = std::strtod(text.c_str(), &end);
        if (end == text.c_str() || *end != '\0')
            return fail(node.offset_debug(), "'" + text + "' is not a number");
        return Value(number);
    }

    std::nullopt_t fail(std::ptrdiff_t offset, const std::string& what) {
        long line = 1;
        for (std::ptrdiff_t i = 0; i < offset && i < static_cast<std::ptrdiff_t>(xml_.size()); ++i)
            if (xml_[static_cast<std::size_t>(i)] == '\n')
                ++line;
        reportBadAsset(AssetKind::File, name_, "line " + std::to_string(line) + ": " + what);
        return std::nullopt;
    }

    std::string_view xml_;
    std::string_view name_;
};

std::optional<Value> readPlist(std::string_view xml, std::string_view name) {
    return PlistReader(xml, name).read();
}

/// The root of a property list when it is of `type`; nothing, reported as bad, when it holds no `what`.
std::optional<Value> readPlistRoot(std::string_view xml, std::string_view name, Value::Type type,
                                   const char* what) {
    auto root = readPlist(xml, name);
    // An empty root was already reported by the reader, so only a well-formed document of the
    // wrong type is reported here.
    if (root && root->getType() != type) {
        reportBadAsset(AssetKind::File, name, std::string("line 1: the property list holds no ") + what);
        return std::nullopt;
    }
    return root;
}

/// The text of a file on the search path; nothing, reported as missing, when there is none.
std::optional<std::string> foundText(const FileUtils& files, std::string_view filename) {
    // Looking the path up first tells a missing file from an empty one; getStringFromFile gives an
    // empty string for both.
    std::string path = files.fullPathForFilename(filename);
    if (path.empty()) {
        reportMissing(AssetKind::File, filename);
        return std::nullopt;
    }
    return files.getStringFromFile(path);
}

}  // namespace

FileUtils& FileUtils::getInstance() {
    static auto* instance = new FileUtils();  // loader threads may still read at exit
    return *instance;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard lock(mutex_);
    searchPaths_ = paths;
    // Cached paths were found under the old search order and could now name the wrong file.
    cache_.clear();
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::lock_guard lock(mutex_);
    searchPaths_.insert(front ? searchPaths_.begin() : searchPaths_.end(), path);
    cache_.clear();
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard lock(mutex_);
    return searchPaths_;
}

// Expects the caller to hold mutex_, since it reads searchPaths_. It must not lock by itself: the
// mutex is not recursive.
std::string FileUtils::resolve(std::string_view filename) const {
    if (filename.empty())
        return {};
    std::string root = paths::assetRoot();
    if (filename.starts_with(kAssetPrefix)) {
        std::string path = joined(root, filename.substr(kAssetPrefix.size()));
        return isRegularFile(path) ? path : std::string();
    }
    if (filename.front() == '/')
        return isRegularFile(std::string(filename)) ? std::string(filename) : std::string();
    for (const auto& folder : searchPaths_) {
        // A relative search folder hangs below the asset root: with root "/r", folder "hd" and
        // name "a.png", "/r/hd/a.png" is tried first and "/r/a.png" last, after the loop.
        std::string base = !folder.empty() && folder.front() == '/' ? folder : joined(root, folder);
        std::string path = joined(base, filename);
        if (isRegularFile(path))
            return path;
    }
    std::string path = joined(root, filename);
    return isRegularFile(path) ? path : std::string();
}

std::string FileUtils::fullPathForFilename(std::string_view filename) const {
    std::lock_guard lock(mutex_);
    std::string key(filename);
    // A hit counts only while its file still exists; a deleted one falls through to a new search,
    // which overwrites the entry if it finds another.
    if (auto found = cache_.find(key); found != cache_.end() && isRegularFile(found->second))
        return found->second;
    std::string path = resolve(filename);
    if (!path.empty())
        cache_[key] = path;  // misses are not cached: the file may appear later
    return path;
}

bool FileUtils::isFileExist(std::string_view filename) const {
    return !fullPathForFilename(filename).empty();
}

FileUtils::Data FileUtils::getDataFromFile(std::string_view filename) const {
    std::string path = fullPathForFilename(filename);
    if (path.empty())
        return {};
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    // The stream was opened at its end, so the position is the file size. A failed open becomes -1
    // and joins the empty file in the early return below.
    const std::streamoff size = in ? std::streamoff(in.tellg()) : -1;
    if (size <= 0)
        return {};
    Data data(static_cast<std::size_t>(size));
    in.seekg(0);
    // A read that comes up short sets the stream's fail state, so a partly filled buffer is never
    // returned.
    if (!in.read(reinterpret_cast<char*>(data.data()), size))
        return {};
    return data;
}

std::string FileUtils::getStringFromFile(std::string_view filename) const {
    Data data = getDataFromFile(filename);
    return {data.begin(), data.end()};
}

std::string FileUtils::getWritablePath() const {
    std::string folder = paths::dataFolder();
    (void)paths::ensureFolder(folder);
    return folder + "/";
}

ValueMap FileUtils::getValueMapFromFile(std::string_view filename) const {
    auto text = foundText(*this, filename);
    return text ? getValueMapFromData(*text, filename) : ValueMap{};
}

ValueMap FileUtils::getValueMapFromData(std::string_view xml, std::string_view name) {
    auto root = readPlistRoot(xml, name, Value::Type::Map, "dictionary");
    return root ? root->asValueMap() : ValueMap{};
}

ValueVector FileUtils::getValueVectorFromData(std::string_view xml, std::string_view name) {
    auto root = readPlistRoot(xml, name, Value::Type::Vector, "array");
    return root ? root->asValueVector() : ValueVector{};
}

// ---- Writing -------------------------------------------------------------------------------------

namespace {
// write may take fewer bytes than offered, so the loop drops what was accepted and offers the
// rest: of 10 bytes with 4 written, the next call gets 6. An interrupted call is repeated, and any
// other error, or zero bytes written, ends it.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// A rename changes the folder's entries, not the file's contents, so the folder needs an fsync of
// its own.
bool syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}
}  // namespace

bool FileUtils::writeFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
    // A bare name such as "save.dat" has no parent part, and the current folder stands in for it.
    std::string folder = fs::path(path).parent_path().string();
    if (folder.empty())
        folder = ".";
    // The temporary file sits beside the target because rename cannot cross file systems. mkstemp
    // overwrites the six X characters in place, so temp then holds the real name.
    std::string temp = path + ".tmp-XXXXXX";
    int fd = ::mkstemp(temp.data());
    // Reads errno when called, so every path to it must have errno still set by the step that
    // failed.
    auto failed = [&](const char* step) {
        if (error)
            *error = std::string(step) + " " + path + ": " + std::strerror(errno);
        return false;
    };
    if (fd < 0)
        return failed("cannot create a temporary file for");
    // The contents are synced before the rename; otherwise a power cut could leave the final name
    // on a file whose bytes never reached the disk.
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    // The fchmod, close and unlink calls that follow may change errno, so the write's own error is
    // kept for the message. The fchmod is needed because mkstemp creates the file readable by its
    // owner alone.
    int savedErrno = errno;
    ::fchmod(fd, 0644);
    ::close(fd);
    if (!ok) {
        ::unlink(temp.c_str());
        errno = savedErrno;
        return failed("cannot write");
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        savedErrno = errno;
        ::unlink(temp.c_str());
        errno = savedErrno;
        return failed("cannot replace");
    }
    syncFolder(folder);  // makes the rename itself durable
    return true;
}

}  // namespace eng
