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
        {"Foo Corporation Bar Corporation Baz", "Foo Bar Baz"},
        {"CorpCorporationoration", "Corporation"}, // one pass
        {"corporation", "corporation"},
        {"[[x]]", "x"},
        {"  a\t\tb \xC2\xA0 c\n", "a b c"},
        // No-break space, next line and em space between words split them too.
        {"x\xC2\xA0y\xC2\x85z\xE2\x80\x83w", "x y z w"},
        {"Corpo(x)ration Foo", "Foo"},            // the parentheses go before "Corporation"
        {"Corpo[]ration Foo", "Corporation Foo"}, // and the brackets after it
        {"Foo X(rev a1)\n", "Foo X"},             // a group takes nothing before its "("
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
        {"0000:00:0f.0 VGA compatible unclassified device: Vendor Thing\n", "Vendor Thing"},
        {"00:02.0 VGA compatible controller:\n", "GPU not found"},
        {"nothing here\n", "GPU not found"},
        {"", "GPU not found"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(gpuFromListing(c.listing), c.want) << c.listing;
    }
}

// grep keeps any line with "VGA" or "3D" in it; only a display class before the line's first
// ": " names an adapter. The listings are real ones.
TEST(Gpu, NamesOnlyADisplayClass) {
    const struct {
        std::string_view listing, want;
    } cases[] = {
        // A Google Compute Engine VM without a graphics adapter.
        {"00:03.0 Non-VGA unclassified device: Red Hat, Inc Virtio SCSI\n", "Unknown GPU"},
        // A sound card on an earlier bus than the graphics card.
        {"00:1f.3 Audio device: Creative Labs CA0132 Sound Core3D [Sound Blaster Recon3D / "
         "Z-Series / Sound BlasterX AE-5 Plus] (rev 01)\n"
         "01:00.0 VGA compatible controller: NVIDIA Corporation GA104 [GeForce RTX 3070] (rev "
         "a1)\n",
         "NVIDIA GA104 GeForce RTX 3070"},
        {"05:01.0 Multimedia audio controller: C-Media Electronics Inc CM8738/C3DX (rev 10)\n",
         "Unknown GPU"},
        {"00:03.0 Non-VGA unclassified device: Red Hat, Inc Virtio SCSI\n"
         "00:04.0 3D controller: NVIDIA Corporation GV100GL [Tesla V100 SXM2 16GB] (rev a1)\n",
         "NVIDIA GV100GL Tesla V100 SXM2 16GB"},
        {"00:1f.3 Audio device: a VGA: 3D card\n", "Unknown GPU"}, // the class is what counts
    };
    for (const auto &c : cases) {
        EXPECT_EQ(gpuFromListing(c.listing), c.want) << c.listing;
    }
}
