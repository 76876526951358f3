#pragma once
// Tests that call the tests' own automation object through a PluginWrapper.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include "fixture/fixture_object.h"
#include "plugin_wrapper.h"

class FixtureObjectTest : public testing::Test {
protected:
    void SetUp() override {
        OleInitialize(nullptr);
        IUnknown* object = CreateFixtureObject();
        ASSERT_NE(object, nullptr);
        plugin = PluginWrapper(object);
        object->Release();
    }
    void TearDown() override {
        plugin = PluginWrapper();
        OleUninitialize();
    }

    PluginWrapper plugin;
};
