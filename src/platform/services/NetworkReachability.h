// Network reachability read from the machine's interfaces and routes under /sys and /proc, with an
// optional forced value (a setting or a test) that overrides what the machine says.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class Reachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// Readable name of a reachability value ("not reachable", "mobile data", "local network") for log lines and
// for the forcing setting.
const char* ToString(Reachability reachability);
// The value a ToString() name stands for; std::nullopt for any other text.
std::optional<Reachability> ReachabilityFromString(std::string_view name);

class NetworkReachability {
public:
    // What the reader found out about one interface; kept for log lines and tests.
    struct InterfaceInfo {
        std::string name;
        bool isUp = false;             // operstate "up", or "unknown" with carrier 1
        bool isLoopback = false;       // named "lo" or of link type 772
        bool hasAddress = false;       // an IPv4 route or a global IPv6 address on it
        bool hasDefaultRoute = false;  // an IPv4 or IPv6 default route through it
        bool isMobileData = false;     // DEVTYPE=wwan in uevent, or a name starting "wwan"
        bool Counts() const { return isUp && !isLoopback && hasAddress && hasDefaultRoute; }
    };

    // The roots stand in for "/sys" and "/proc" so tests read fixture folders.
    explicit NetworkReachability(const std::filesystem::path& sysRoot = "/sys",
                                 const std::filesystem::path& procRoot = "/proc");

    // The forced value when one is set; else reads the interfaces now (a few small files; call it every
    // second or two, not every frame). A local network beats mobile data when both count, as the system
    // routes through the local network then. Allocates nothing, so a frame that checks stays off the heap.
    Reachability Current() const;

    // Overrides Current() until cleared with std::nullopt.
    void SetForced(std::optional<Reachability> forced) { forced_ = forced; }
    // The forcing setting's text: a ToString() name forces that value, empty text clears the force. Other text
    // logs one warning naming it and clears the force, so a mistyped setting never fakes a network.
    void SetForcedFromSetting(std::string_view text);
    std::optional<Reachability> Forced() const { return forced_; }

    // Every interface under <sys>/class/net, in name order, as the reader judges it now (for log lines; it
    // allocates).
    std::vector<InterfaceInfo> ReadInterfaces() const;

private:
    std::string sysNetDir_;   // <sys>/class/net
    std::string procNetDir_;  // <proc>/net
    std::optional<Reachability> forced_;
};

}  // namespace engine
