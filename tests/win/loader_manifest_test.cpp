// The manifest the loader writes for the component.
#include <windows.h>

#include <gtest/gtest.h>

#include "activation.h"

TEST(LoaderManifest, NamesTheClassAndEscapesTheFileName) {
    ServerIdentity identity{};
    CLSIDFromString(L"{4B83F037-40F5-411E-AE51-9CF2BFA26088}", &identity.clsid);
    CLSIDFromString(L"{4C45962F-832A-402F-A4C4-AE2E4FB68878}", &identity.typeLibrary);
    identity.major = 1;
    identity.minor = 0;
    HeapText manifest;
    ASSERT_TRUE(ServerManifest(L"a&b<c>'d\"插件.dll", identity, "dm.dmsoft", manifest));
    std::string text(manifest.Data(), manifest.Size());
    EXPECT_NE(text.find("<file name=\"a&amp;b&lt;c&gt;&apos;d&quot;插件.dll\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<comClass clsid=\"{4B83F037-40F5-411E-AE51-9CF2BFA26088}\" progid=\"dm.dmsoft\" "
                        "threadingModel=\"Apartment\" tlbid=\"{4C45962F-832A-402F-A4C4-AE2E4FB68878}\"/>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("version=\"1.0\""), std::string::npos);
}
