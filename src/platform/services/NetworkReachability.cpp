// Reachability from Linux's own view of its links: <sys>/class/net/<name>/{operstate,carrier,type,uevent},
// <proc>/net/route, <proc>/net/ipv6_route and <proc>/net/if_inet6.
#include "platform/services/NetworkReachability.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

namespace engine {
namespace {

constexpr int kLoopbackLinkType = 772;          // ARPHRD_LOOPBACK
constexpr unsigned long kRouteUp = 0x0001;      // RTF_UP
constexpr unsigned long kRouteReject = 0x0200;  // RTF_REJECT: an "unreachable" route, not a way out

std::string ReadFirstLine(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

std::vector<std::string> ReadLines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> Fields(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> fields;
    for (std::string field; in >> field;) fields.push_back(field);
    return fields;
}

unsigned long Hex(const std::string& text) { return std::strtoul(text.c_str(), nullptr, 16); }

// Interfaces' IPv4 routes from <proc>/net/route: Iface Destination Gateway Flags RefCnt Use Metric Mask ...
struct RouteTable {
    std::set<std::string> withAnyRoute;
    std::set<std::string> withDefaultRoute;
};

void ReadIpv4Routes(const std::filesystem::path& path, RouteTable& table) {
    const std::vector<std::string> lines = ReadLines(path);
    for (size_t i = 1; i < lines.size(); ++i) {  // the first line is the column header
        const std::vector<std::string> f = Fields(lines[i]);
        if (f.size() < 8) continue;
        const unsigned long flags = Hex(f[3]);
        if ((flags & kRouteUp) == 0 || (flags & kRouteReject) != 0) continue;
        table.withAnyRoute.insert(f[0]);
        if (Hex(f[1]) == 0 && Hex(f[7]) == 0) table.withDefaultRoute.insert(f[0]);
    }
}

// <proc>/net/ipv6_route: dest destLen src srcLen nextHop metric refCnt use flags device (no header).
void ReadIpv6DefaultRoutes(const std::filesystem::path& path, RouteTable& table) {
    for (const std::string& line : ReadLines(path)) {
        const std::vector<std::string> f = Fields(line);
        if (f.size() < 10) continue;
        const unsigned long flags = Hex(f[8]);
        if ((flags & kRouteUp) == 0 || (flags & kRouteReject) != 0) continue;
        const bool isDefault = Hex(f[1]) == 0 && std::all_of(f[0].begin(), f[0].end(), [](char c) { return c == '0'; });
        if (isDefault) table.withDefaultRoute.insert(f[9]);
    }
}

// <proc>/net/if_inet6: address index prefixLen scope flags device. Scope 00 is global; link-local (20) and
// host (10) addresses do not reach anything beyond the link.
std::set<std::string> ReadGlobalIpv6Owners(const std::filesystem::path& path) {
    std::set<std::string> owners;
    for (const std::string& line : ReadLines(path)) {
        const std::vector<std::string> f = Fields(line);
        if (f.size() >= 6 && Hex(f[3]) == 0) owners.insert(f[5]);
    }
    return owners;
}

bool IsMobileData(const std::string& name, const std::filesystem::path& uevent) {
    if (name.rfind("wwan", 0) == 0) return true;
    for (const std::string& line : ReadLines(uevent)) {
        if (line == "DEVTYPE=wwan") return true;
    }
    return false;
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

NetworkReachability::NetworkReachability(std::filesystem::path sysRoot, std::filesystem::path procRoot)
    : sysRoot_(std::move(sysRoot)), procRoot_(std::move(procRoot)) {}

std::vector<NetworkReachability::InterfaceInfo> NetworkReachability::ReadInterfaces() const {
    RouteTable routes;
    ReadIpv4Routes(procRoot_ / "net" / "route", routes);
    ReadIpv6DefaultRoutes(procRoot_ / "net" / "ipv6_route", routes);
    const std::set<std::string> ipv6Owners = ReadGlobalIpv6Owners(procRoot_ / "net" / "if_inet6");

    std::vector<InterfaceInfo> interfaces;
    std::error_code error;
    const std::filesystem::path netDir = sysRoot_ / "class" / "net";
    for (std::filesystem::directory_iterator it(netDir, error), end; !error && it != end; it.increment(error)) {
        const std::filesystem::path dir = it->path();
        InterfaceInfo info;
        info.name = dir.filename().string();
        const std::string operstate = ReadFirstLine(dir / "operstate");
        info.isUp = operstate == "up" || (operstate == "unknown" && ReadFirstLine(dir / "carrier") == "1");
        info.isLoopback = info.name == "lo" || ReadFirstLine(dir / "type") == std::to_string(kLoopbackLinkType);
        info.hasAddress = routes.withAnyRoute.contains(info.name) || ipv6Owners.contains(info.name);
        info.hasDefaultRoute = routes.withDefaultRoute.contains(info.name);
        info.isMobileData = IsMobileData(info.name, dir / "uevent");
        interfaces.push_back(std::move(info));
    }
    std::sort(interfaces.begin(), interfaces.end(),
              [](const InterfaceInfo& a, const InterfaceInfo& b) { return a.name < b.name; });
    return interfaces;
}

Reachability NetworkReachability::Current() const {
    if (forced_) return *forced_;
    Reachability best = Reachability::NotReachable;
    for (const InterfaceInfo& info : ReadInterfaces()) {
        if (!info.Counts()) continue;
        if (!info.isMobileData) return Reachability::ReachableViaLocalAreaNetwork;
        best = Reachability::ReachableViaCarrierDataNetwork;
    }
    return best;
}

}  // namespace engine
