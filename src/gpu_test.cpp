#include "probes.h"

#include <gtest/gtest.h>

TEST(Gpu, CleansADescription) {
    const struct {
        std::string_view raw, want;
    } cases[] = {
        {"Intel Corporation UHD Graphics 620 (Whiskey Lake) (rev 02)\n", "Intel UHD Graphics 620"},
        {"NVIDIA Corporation TU117M [GeForce GTX 1650 Mobile / Max-Q] (rev a1)\n",
         "NVIDIA TU117M GeForce GTX 1650 Mobile / Max-Q"},
        {"Advanced Micro Devices, Inc. [AMD/ATI] Navi 23 [Radeon RX 6600/6600 XT/6600M] (rev c7)\n",
         "Advanced Micro Devices, Inc. AMD/ATI Navi 23 Radeon RX 6600/6600 XT/6600M"},
        {"Red Hat, Inc. Virtio 1.0 GPU (rev 01)\n", "Red Hat, Inc. Virtio 1.0 GPU"},
        {"one (x) two (y) three", "one three"}, // greedy: the text between goes too
        {"keep ( this", "keep ( this"},         // unmatched
        {"a ) b (", "a ) b ("},
        {"a (x\ny) b", "a (x y) b"}, // never across a line feed
        {"a (x) b\nc (y) d", "a b c d"},
        {"MegaCorporationX", "MegaX"},
        {"CorpCorporationoration", "Corporation"}, // one pass
        {"corporation", "corporation"},
        {"[[x]]", "x"},
        {"  a\t\tb \xC2\xA0 c\n", "a b c"},
        {"Corporation (rev 01) []\n", ""},
        {"", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(cleanGpuString(c.raw), c.want) << c.raw;
    }
}

TEST(Gpu, NamesTheFirstDeviceOfTheListing) {
    const struct {
        std::string_view listing, want;
    } cases[] = {
        {"00:02.0 VGA compatible controller: Intel Corporation UHD Graphics 620 (rev 02)\n",
         "Intel UHD Graphics 620"},
        {"00:02.0 VGA compatible controller: Intel Corporation UHD Graphics 620 (rev 02)\n"
         "01:00.0 3D controller: NVIDIA Corporation GP108M [GeForce MX150] (rev a1)\n",
         "Intel UHD Graphics 620"},
        {"00:02.0 VGA compatible controller: Weird: Name\n", "Weird"},
        {"00:02.0 VGA compatible controller: no line feed", "no line feed"},
        {"garbage\n01:00.0 3D controller: NVIDIA GP108M\n", "NVIDIA GP108M"},
        {"00:02.0 VGA compatible controller:\n", "GPU not found"},
        {"nothing here\n", "GPU not found"},
        {"", "GPU not found"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(gpuFromListing(c.listing), c.want) << c.listing;
    }
}
