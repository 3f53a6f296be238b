// Reachability from Linux's own view of its links: <sys>/class/net/<name>/{operstate,carrier,type,uevent},
// <proc>/net/route, <proc>/net/ipv6_route and <proc>/net/if_inet6.
//
// Current() runs inside a frame every couple of seconds, so it reads through raw descriptors into fixed buffers
// on the stack and keeps nothing on the heap. It judges only the interfaces that carry a default route (every
// other one cannot count), a batch at a time, so a machine with any number of them gets the same answer.
// ReadInterfaces() lists every interface for log lines and may allocate.
#include "platform/services/NetworkReachability.h"

#include "platform/core/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <set>
#include <string>
#include <system_error>

namespace engine {
namespace {

constexpr int kLoopbackLinkType = 772;          // ARPHRD_LOOPBACK
constexpr unsigned long kRouteUp = 0x0001;      // RTF_UP
constexpr unsigned long kRouteReject = 0x0200;  // RTF_REJECT: an "unreachable" route, not a way out

// A descriptor closed when it goes out of scope; -1 when the open failed (a missing file reads as empty).
class FileDescriptor {
public:
    FileDescriptor(int dir, const char* path, int flags) : fd_(::openat(dir, path, flags | O_RDONLY | O_CLOEXEC)) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// A file read line by line through one fixed buffer, without the '\n'; a last line without one counts too.
// A line longer than the buffer reads as kOverlongLine, which matches no value and has no fields (no file read
// here has lines of even 200 bytes).
class LineReader {
public:
    static constexpr std::string_view kOverlongLine = "\n";

    LineReader(int dir, const char* name) : file_(dir, name, 0) {}

    bool Next(std::string_view& line) {
        for (;;) {
            if (const char* newline = static_cast<const char*>(std::memchr(buffer_ + begin_, '\n', end_ - begin_))) {
                const size_t length = static_cast<size_t>(newline - (buffer_ + begin_));
                line = skippingOverlong_ ? kOverlongLine : std::string_view(buffer_ + begin_, length);
                skippingOverlong_ = false;
                begin_ += length + 1;
                return true;
            }
            if (atEnd_) {
                if (begin_ == end_ && !skippingOverlong_) return false;
                line = skippingOverlong_ ? kOverlongLine : std::string_view(buffer_ + begin_, end_ - begin_);
                skippingOverlong_ = false;
                begin_ = end_;
                return true;
            }
            Fill();
        }
    }

private:
    // Moves the unread part to the front and reads more behind it; a full buffer without a line end is the
    // start of an overlong line, dropped while its end is sought.
    void Fill() {
        if (begin_ == 0 && end_ == sizeof(buffer_)) {
            skippingOverlong_ = true;
            end_ = 0;
        }
        std::memmove(buffer_, buffer_ + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
        if (file_.get() < 0) {
            atEnd_ = true;
            return;
        }
        ssize_t count = 0;
        do {
            count = ::read(file_.get(), buffer_ + end_, sizeof(buffer_) - end_);
        } while (count < 0 && errno == EINTR);
        if (count <= 0) {
            atEnd_ = true;
        } else {
            end_ += static_cast<size_t>(count);
        }
    }

    FileDescriptor file_;
    char buffer_[4096];
    size_t begin_ = 0;
    size_t end_ = 0;
    bool atEnd_ = false;
    bool skippingOverlong_ = false;
};

// The first line of a small attribute file, with trailing '\r' and spaces dropped; empty when it is missing.
// `reader` keeps the text the view points into.
std::string_view FirstLine(LineReader& reader) {
    std::string_view line;
    if (!reader.Next(line)) return {};
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    return line;
}

// The whitespace-separated fields of a line: the first kMaxFields of them, and how many there are in all.
struct Fields {
    static constexpr size_t kMaxFields = 12;
    std::string_view field[kMaxFields];
    size_t count = 0;

    explicit Fields(std::string_view line) {
        const auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
        size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && isSpace(line[i])) ++i;
            const size_t start = i;
            while (i < line.size() && !isSpace(line[i])) ++i;
            if (i == start) break;
            if (count < kMaxFields) field[count] = line.substr(start, i - start);
            ++count;
        }
    }
    size_t size() const { return count; }
    std::string_view operator[](size_t i) const { return field[i]; }
};

// A hexadecimal field as strtoul(text, nullptr, 16) reads it: an optional sign and "0x", then the digits that
// follow; 0 when there are none, ULONG_MAX beyond the range.
unsigned long Hex(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') &&
        std::isxdigit(static_cast<unsigned char>(text[2]))) {
        text.remove_prefix(2);
    }
    unsigned long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (error == std::errc::result_out_of_range) return ULONG_MAX;
    if (error != std::errc()) return 0;
    return negative ? 0 - value : value;
}

bool IsUsableRoute(unsigned long flags) { return (flags & kRouteUp) != 0 && (flags & kRouteReject) == 0; }

// <proc>/net/route: Iface Destination Gateway Flags RefCnt Use Metric Mask ... (a header line first).
struct Ipv4Route {
    std::string_view device;
    bool isUsable = false;
    bool isDefault = false;
};
bool ParseIpv4Route(std::string_view line, Ipv4Route& route) {
    const Fields f(line);
    if (f.size() < 8) return false;
    route.device = f[0];
    route.isUsable = IsUsableRoute(Hex(f[3]));
    route.isDefault = Hex(f[1]) == 0 && Hex(f[7]) == 0;
    return true;
}

// <proc>/net/ipv6_route: dest destLen src srcLen nextHop metric refCnt use flags device (no header). Returns the
// device of a usable default route, or an empty view.
std::string_view Ipv6DefaultRouteDevice(std::string_view line) {
    const Fields f(line);
    if (f.size() < 10 || !IsUsableRoute(Hex(f[8]))) return {};
    const bool isDefault = Hex(f[1]) == 0 && std::all_of(f[0].begin(), f[0].end(), [](char c) { return c == '0'; });
    return isDefault ? f[9] : std::string_view();
}

// <proc>/net/if_inet6: address index prefixLen scope flags device. Scope 00 is global; link-local (20) and
// host (10) addresses do not reach anything beyond the link. Returns the owner of a global address, or empty.
std::string_view GlobalIpv6Owner(std::string_view line) {
    const Fields f(line);
    return f.size() >= 6 && Hex(f[3]) == 0 ? f[5] : std::string_view();
}

// One interface's attributes under <sys>/class/net/<name>/, read relative to the open <sys>/class/net. Names
// that are not a single path element (as no kernel's are) read as missing files.
class InterfaceFolder {
public:
    static constexpr size_t kMaxName = 64;

    InterfaceFolder(int netDir, std::string_view name) : netDir_(netDir), name_(name) {}

    bool IsUp() const {
        LineReader state = Open("operstate");
        const std::string_view operstate = FirstLine(state);
        if (operstate == "up") return true;
        if (operstate != "unknown") return false;
        LineReader carrier = Open("carrier");
        return FirstLine(carrier) == "1";
    }
    bool IsLoopback() const {
        if (name_ == "lo") return true;
        LineReader type = Open("type");
        return FirstLine(type) == kLoopbackTypeText;
    }
    bool IsMobileData() const {
        if (name_.starts_with("wwan")) return true;
        LineReader uevent = Open("uevent");
        for (std::string_view line; uevent.Next(line);) {
            if (line == "DEVTYPE=wwan") return true;
        }
        return false;
    }

private:
    static constexpr std::string_view kLoopbackTypeText = "772";
    static_assert(kLoopbackLinkType == 772);

    LineReader Open(const char* attribute) const {
        char path[kMaxName + 16];
        const size_t attributeLength = std::strlen(attribute);
        const bool isPlainName = !name_.empty() && name_.size() < kMaxName && name_ != "." && name_ != ".." &&
                                 name_.find('/') == std::string_view::npos &&
                                 name_.find('\0') == std::string_view::npos;
        if (!isPlainName || name_.size() + 1 + attributeLength >= sizeof(path)) return LineReader(-1, "");
        std::memcpy(path, name_.data(), name_.size());
        path[name_.size()] = '/';
        std::memcpy(path + name_.size() + 1, attribute, attributeLength + 1);
        return LineReader(netDir_, path);
    }

    int netDir_;
    std::string_view name_;
};

// The interfaces with a usable default route, numbered in the order the route files list them, from `first` to
// first + kCapacity - 1 (a later batch takes the next ones), with whether each has an address: a usable IPv4
// route or a global IPv6 address on it. Only these can count, so the check never needs a table of them all.
class DefaultRouteBatch {
public:
    static constexpr size_t kCapacity = 16;

    explicit DefaultRouteBatch(size_t first) : first_(first) {}

    void AddDefaultRoute(std::string_view device) {
        const size_t number = routesSeen_++;
        if (number < first_ || number >= first_ + kCapacity || Find(device)) return;
        if (device.size() >= InterfaceFolder::kMaxName) return;  // not an interface name: it cannot count
        Entry& entry = entries_[count_++];
        std::memcpy(entry.name, device.data(), device.size());
        entry.length = device.size();
    }
    void NoteAddress(std::string_view device) {
        if (Entry* entry = Find(device)) entry->hasAddress = true;
    }
    // Whether default routes beyond this batch were seen.
    bool hasMore() const { return routesSeen_ > first_ + kCapacity; }

    size_t size() const { return count_; }
    std::string_view name(size_t i) const { return {entries_[i].name, entries_[i].length}; }
    bool hasAddress(size_t i) const { return entries_[i].hasAddress; }

private:
    struct Entry {
        char name[InterfaceFolder::kMaxName];
        size_t length = 0;
        bool hasAddress = false;
    };
    Entry* Find(std::string_view device) {
        for (size_t i = 0; i < count_; ++i) {
            if (name(i) == device) return &entries_[i];
        }
        return nullptr;
    }

    size_t first_;
    size_t routesSeen_ = 0;
    size_t count_ = 0;
    Entry entries_[kCapacity];
};

// Reads the three route and address files of <proc>/net into `batch`.
void ReadRoutes(int procNet, DefaultRouteBatch& batch) {
    LineReader ipv6Routes(procNet, "ipv6_route");
    for (std::string_view line; ipv6Routes.Next(line);) {
        if (const std::string_view device = Ipv6DefaultRouteDevice(line); !device.empty()) {
            batch.AddDefaultRoute(device);
        }
    }
    LineReader ipv4Routes(procNet, "route");
    std::string_view line;
    if (ipv4Routes.Next(line)) {  // the first line is the column header
        for (Ipv4Route route; ipv4Routes.Next(line);) {
            if (!ParseIpv4Route(line, route) || !route.isUsable) continue;
            if (route.isDefault) batch.AddDefaultRoute(route.device);
            batch.NoteAddress(route.device);
        }
    }
    LineReader addresses(procNet, "if_inet6");
    while (addresses.Next(line)) {
        if (const std::string_view owner = GlobalIpv6Owner(line); !owner.empty()) batch.NoteAddress(owner);
    }
}

}  // namespace

const char* ToString(Reachability reachability) {
    switch (reachability) {
        case Reachability::NotReachable:
            return "not reachable";
        case Reachability::ReachableViaCarrierDataNetwork:
            return "mobile data";
        case Reachability::ReachableViaLocalAreaNetwork:
            return "local network";
    }
    return "not reachable";
}

std::optional<Reachability> ReachabilityFromString(std::string_view name) {
    for (Reachability value : {Reachability::NotReachable, Reachability::ReachableViaCarrierDataNetwork,
                               Reachability::ReachableViaLocalAreaNetwork}) {
        if (name == ToString(value)) return value;
    }
    return std::nullopt;
}

void NetworkReachability::SetForcedFromSetting(std::string_view text) {
    forced_ = ReachabilityFromString(text);
    if (!forced_ && !text.empty()) {
        log::Warning(
            "Forced network reachability \"{0}\" is not one of \"not reachable\", \"mobile data\", "
            "\"local network\"; reading the machine's interfaces",
            text);
    }
}

NetworkReachability::NetworkReachability(const std::filesystem::path& sysRoot, const std::filesystem::path& procRoot)
    : sysNetDir_((sysRoot / "class" / "net").string()), procNetDir_((procRoot / "net").string()) {}

std::vector<NetworkReachability::InterfaceInfo> NetworkReachability::ReadInterfaces() const {
    std::set<std::string> withAnyRoute;
    std::set<std::string> withDefaultRoute;
    std::set<std::string> ipv6Owners;
    const FileDescriptor procNet(AT_FDCWD, procNetDir_.c_str(), O_DIRECTORY);
    LineReader ipv4Routes(procNet.get(), "route");
    std::string_view line;
    if (ipv4Routes.Next(line)) {  // the column header
        for (Ipv4Route route; ipv4Routes.Next(line);) {
            if (!ParseIpv4Route(line, route) || !route.isUsable) continue;
            withAnyRoute.emplace(route.device);
            if (route.isDefault) withDefaultRoute.emplace(route.device);
        }
    }
    LineReader ipv6Routes(procNet.get(), "ipv6_route");
    while (ipv6Routes.Next(line)) {
        if (const std::string_view device = Ipv6DefaultRouteDevice(line); !device.empty()) {
            withDefaultRoute.emplace(device);
        }
    }
    LineReader addresses(procNet.get(), "if_inet6");
    while (addresses.Next(line)) {
        if (const std::string_view owner = GlobalIpv6Owner(line); !owner.empty()) ipv6Owners.emplace(owner);
    }

    std::vector<InterfaceInfo> interfaces;
    const FileDescriptor netDir(AT_FDCWD, sysNetDir_.c_str(), O_DIRECTORY);
    std::error_code error;
    for (std::filesystem::directory_iterator it(sysNetDir_, error), end; !error && it != end; it.increment(error)) {
        InterfaceInfo info;
        info.name = it->path().filename().string();
        const InterfaceFolder folder(netDir.get(), info.name);
        info.isUp = folder.IsUp();
        info.isLoopback = folder.IsLoopback();
        info.hasAddress = withAnyRoute.contains(info.name) || ipv6Owners.contains(info.name);
        info.hasDefaultRoute = withDefaultRoute.contains(info.name);
        info.isMobileData = folder.IsMobileData();
        interfaces.push_back(std::move(info));
    }
    std::sort(interfaces.begin(), interfaces.end(),
              [](const InterfaceInfo& a, const InterfaceInfo& b) { return a.name < b.name; });
    return interfaces;
}

// The same judgement as ReadInterfaces() makes, for only the interfaces with a default route, with nothing on
// the heap. A local network beats mobile data, so the first counting local interface ends the search.
Reachability NetworkReachability::Current() const {
    if (forced_) return *forced_;
    const FileDescriptor netDir(AT_FDCWD, sysNetDir_.c_str(), O_DIRECTORY);
    if (netDir.get() < 0) return Reachability::NotReachable;  // no interfaces at all
    const FileDescriptor procNet(AT_FDCWD, procNetDir_.c_str(), O_DIRECTORY);
    Reachability best = Reachability::NotReachable;
    for (size_t first = 0;; first += DefaultRouteBatch::kCapacity) {
        DefaultRouteBatch batch(first);
        ReadRoutes(procNet.get(), batch);
        for (size_t i = 0; i < batch.size(); ++i) {
            if (!batch.hasAddress(i)) continue;
            const InterfaceFolder folder(netDir.get(), batch.name(i));
            if (!folder.IsUp() || folder.IsLoopback()) continue;
            if (!folder.IsMobileData()) return Reachability::ReachableViaLocalAreaNetwork;
            best = Reachability::ReachableViaCarrierDataNetwork;
        }
        if (!batch.hasMore()) return best;
    }
}

}  // namespace engine
