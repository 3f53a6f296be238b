// Network reachability read from fixture /sys and /proc folders built at test time.
#include "platform/services/NetworkReachability.h"

#include "TempDir.h"
#include "effects/AllocationCounter.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using testing::TempDir;
using testing::WriteFile;

// A fake machine: <root>/sys/class/net/<name>/... and <root>/proc/net/{route,ipv6_route,if_inet6}.
class FakeMachine {
public:
    struct Link {
        std::string name;
        std::string operstate = "up";
        std::string carrier = "1";
        int type = 1;  // ARPHRD_ETHER
        std::string devtype;
    };

    FakeMachine() { AddLink({.name = "lo", .operstate = "unknown", .type = 772}); }

    FakeMachine& AddLink(const Link& link) {
        const std::filesystem::path dir = Sys() / "class" / "net" / link.name;
        WriteFile(dir / "operstate", link.operstate + "\n");
        WriteFile(dir / "carrier", link.carrier + "\n");
        WriteFile(dir / "type", std::to_string(link.type) + "\n");
        std::string uevent = "INTERFACE=" + link.name + "\nIFINDEX=2\n";
        if (!link.devtype.empty()) uevent = "DEVTYPE=" + link.devtype + "\n" + uevent;
        WriteFile(dir / "uevent", uevent);
        return *this;
    }
    // The connected route the kernel adds for an address, and a default route through the interface.
    FakeMachine& AddIpv4(const std::string& name, bool withDefaultRoute) {
        if (withDefaultRoute) route_ += name + "\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n";
        route_ += name + "\t0001A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n";
        return *this;
    }
    // Lines of the IPv4 route table as they are given.
    FakeMachine& AddRouteText(const std::string& text) {
        route_ += text;
        return *this;
    }
    FakeMachine& AddIpv6(const std::string& name, const std::string& scope, bool withDefaultRoute) {
        inet6_ += "2a0104f8000000000000000000000002 02 40 " + scope + " 00 " + name + "\n";
        if (withDefaultRoute) {
            ipv6Route_ +=
                "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
                "fe800000000000000000000000000001 00000400 00000001 00000000 00000003 " +
                name + "\n";
        }
        return *this;
    }
    std::filesystem::path Sys() const { return dir_.Path() / "sys"; }
    std::filesystem::path Proc() {
        const std::filesystem::path net = dir_.Path() / "proc" / "net";
        WriteFile(net / "route", route_);
        WriteFile(net / "ipv6_route",
                  ipv6Route_ +
                      // The kernel's own unreachable default on lo: a rejected route must not count.
                      "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
                      "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200 lo\n");
        WriteFile(net / "if_inet6", inet6_ + "00000000000000000000000000000001 01 80 10 80 lo\n");
        return dir_.Path() / "proc";
    }
    Reachability Read() { return NetworkReachability(Sys(), Proc()).Current(); }

private:
    TempDir dir_;
    std::string route_ = "Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\tMTU\tWindow\tIRTT\n";
    std::string ipv6Route_;
    std::string inet6_;
};

constexpr Reachability kNone = Reachability::NotReachable;
constexpr Reachability kMobile = Reachability::ReachableViaCarrierDataNetwork;
constexpr Reachability kLocal = Reachability::ReachableViaLocalAreaNetwork;

TEST(NetworkReachability, ReadsTheMachinesInterfacesAndRoutes) {
    struct Case {
        const char* what;
        std::function<void(FakeMachine&)> build;
        Reachability expected;
    };
    const Case cases[] = {
        // Only loopback, even with its rejected IPv6 default route.
        {"none", [](FakeMachine&) {}, kNone},
        {"wired", [](FakeMachine& m) { m.AddLink({.name = "eth0"}).AddIpv4("eth0", true); }, kLocal},
        {"wireless", [](FakeMachine& m) { m.AddLink({.name = "wlan0", .devtype = "wlan"}).AddIpv4("wlan0", true); },
         kLocal},
        {"mobile", [](FakeMachine& m) { m.AddLink({.name = "wwan0", .devtype = "wwan"}).AddIpv4("wwan0", true); },
         kMobile},
        // A modem's wwan* name is enough without DEVTYPE.
        {"mobile by name", [](FakeMachine& m) { m.AddLink({.name = "wwan0"}).AddIpv4("wwan0", true); }, kMobile},
        // The modem's DEVTYPE decides even under another name.
        {"mobile by DEVTYPE",
         [](FakeMachine& m) { m.AddLink({.name = "usb0", .devtype = "wwan"}).AddIpv4("usb0", true); }, kMobile},
        // Loopback never counts, even up with an address and a default route through it.
        {"loopback with a default route", [](FakeMachine& m) { m.AddIpv4("lo", true); }, kNone},
        {"loopback by link type",
         [](FakeMachine& m) { m.AddLink({.name = "lo1", .operstate = "unknown", .type = 772}).AddIpv4("lo1", true); },
         kNone},
        {"cable unplugged",
         [](FakeMachine& m) { m.AddLink({.name = "eth0", .operstate = "down", .carrier = "0"}).AddIpv4("eth0", true); },
         kNone},
        // An address on the local network but no way out of it.
        {"no default route", [](FakeMachine& m) { m.AddLink({.name = "eth0"}).AddIpv4("eth0", false); }, kNone},
        // Drivers that do not report operstate: carrier decides.
        {"unknown state with carrier",
         [](FakeMachine& m) {
             m.AddLink({.name = "tun0", .operstate = "unknown", .type = 65534}).AddIpv4("tun0", true);
         },
         kLocal},
        {"unknown state without carrier",
         [](FakeMachine& m) {
             m.AddLink({.name = "tun0", .operstate = "unknown", .carrier = "0"}).AddIpv4("tun0", true);
         },
         kNone},
        {"IPv6 only", [](FakeMachine& m) { m.AddLink({.name = "eth0"}).AddIpv6("eth0", "00", true); }, kLocal},
        // A link-local address reaches nothing beyond the link.
        {"IPv6 link-local only", [](FakeMachine& m) { m.AddLink({.name = "eth0"}).AddIpv6("eth0", "20", true); },
         kNone},
        // Traffic goes through the local network when both are up.
        {"wireless and mobile",
         [](FakeMachine& m) {
             m.AddLink({.name = "wwan0"}).AddIpv4("wwan0", true);
             m.AddLink({.name = "wlan0", .devtype = "wlan"}).AddIpv4("wlan0", true);
         },
         kLocal},
        {"down wireless and up mobile",
         [](FakeMachine& m) {
             m.AddLink({.name = "wwan0"}).AddIpv4("wwan0", true);
             m.AddLink({.name = "wlan0", .operstate = "dormant", .devtype = "wlan"}).AddIpv4("wlan0", true);
         },
         kMobile},
        // Attribute files as drivers write them: a carriage return, or no line end at all.
        {"operstate with a carriage return",
         [](FakeMachine& m) { m.AddLink({.name = "eth0", .operstate = "up\r"}).AddIpv4("eth0", true); }, kLocal},
        {"operstate without a line end",
         [](FakeMachine& m) {
             m.AddLink({.name = "eth0", .operstate = "down"}).AddIpv4("eth0", true);
             WriteFile(m.Sys() / "class" / "net" / "eth0" / "operstate", "up");
         },
         kLocal},
        // A line longer than any the kernel writes is passed over; the lines after it still count.
        {"an overlong route line before the real one",
         [](FakeMachine& m) {
             m.AddLink({.name = "eth0"}).AddRouteText(std::string(20000, 'x') + "\n").AddIpv4("eth0", true);
         },
         kLocal},
        // The IPv6 default route needs an address on the interface: here an IPv4 route listed in the other file.
        {"IPv6 default route with an IPv4 address",
         [](FakeMachine& m) { m.AddLink({.name = "eth0"}).AddIpv4("eth0", false).AddIpv6("eth0", "20", true); },
         kLocal},
        // A route file naming a device outside <sys>/class/net reads nothing there.
        {"a device name that is a path",
         [](FakeMachine& m) {
             m.AddLink({.name = "eth0", .operstate = "down"}).AddIpv4("eth0", true).AddIpv4("../net/eth0", true);
             WriteFile(m.Sys() / "class" / "operstate", "up\n");
         },
         kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeMachine machine;
        c.build(machine);
        EXPECT_EQ(machine.Read(), c.expected) << ToString(machine.Read());
    }
}

// A host full of links (containers, bridges, tunnels) with a default route on each: the check judges them a
// batch at a time, so the one that counts is found wherever it is listed.
TEST(NetworkReachability, FindsTheCountingLinkAmongManyWithDefaultRoutes) {
    for (const Reachability expected : {kLocal, kMobile}) {
        SCOPED_TRACE(ToString(expected));
        FakeMachine machine;
        for (int i = 0; i < 40; ++i) {
            const std::string name = "veth" + std::to_string(i);
            machine.AddLink({.name = name, .operstate = "down", .carrier = "0"}).AddIpv4(name, true);
        }
        const std::string last = expected == kLocal ? "eth9" : "wwan9";
        machine.AddLink({.name = last}).AddIpv4(last, true);
        EXPECT_EQ(machine.Read(), expected);
    }
}

// The ads check it every two seconds inside a frame, and a frame keeps off the heap.
TEST(NetworkReachability, ACheckAllocatesNothing) {
    FakeMachine machine;
    machine.AddLink({.name = "wwan0"}).AddIpv4("wwan0", true);
    machine.AddLink({.name = "eth0"}).AddIpv6("eth0", "00", true);
    const NetworkReachability fake(machine.Sys(), machine.Proc());
    const NetworkReachability real;
    for (const NetworkReachability* reachability : {&fake, &real}) {
        const long long before = bench::HeapAllocations();
        const Reachability found = reachability->Current();
        EXPECT_EQ(bench::HeapAllocations() - before, 0) << ToString(found);
    }
    EXPECT_EQ(fake.Current(), kLocal);
}

TEST(NetworkReachability, MissingFoldersReadAsNotReachable) {
    TempDir dir;
    EXPECT_EQ(NetworkReachability(dir.Path() / "sys", dir.Path() / "proc").Current(), kNone);
}

TEST(NetworkReachability, ForcedValueOverridesTheMachineUntilCleared) {
    FakeMachine machine;
    machine.AddLink({.name = "eth0"}).AddIpv4("eth0", true);
    NetworkReachability reachability(machine.Sys(), machine.Proc());
    reachability.SetForced(kNone);
    EXPECT_EQ(reachability.Current(), kNone);
    reachability.SetForced(kMobile);
    EXPECT_EQ(reachability.Current(), kMobile);
    reachability.SetForced(std::nullopt);
    EXPECT_EQ(reachability.Current(), kLocal);

    struct Case {
        const char* setting;
        Reachability expected;
        bool warns;
    };
    const Case cases[] = {
        {"not reachable", kNone, false},
        {"mobile data", kMobile, false},
        {"local network", kLocal, false},
        {"", kLocal, false},  // no setting: the machine decides
        // A mistyped setting must not force anything, least of all a network that is not there.
        {"wifi", kLocal, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        reachability.SetForced(kNone);
        LogCapture capture;
        reachability.SetForcedFromSetting(c.setting);
        EXPECT_EQ(reachability.Current(), c.expected);
        EXPECT_EQ(capture.Lines().size(), c.warns ? 1u : 0u);
    }
}

}  // namespace
}  // namespace engine
