#pragma once
// A stand-in for the automation component: answers as the test tells it and records
// every call the program makes, with its arguments, in order; the size the program asks
// of the window is answered but not recorded, being no step of a round.
#include <functional>
#include <string>
#include <vector>

#include "plugin_wrapper.h"

class ScriptedPlugin : public PluginWrapper {
public:
    int32_t createResult = 1;
    int32_t bindResult = 1;
    int32_t clientWidth = 1600, clientHeight = 900;
    // What every pointer input returns (1 delivered, 0 not), and the error it leaves.
    int32_t inputResult = 1;
    int32_t lastError = 0;
    // The FindPicE reply for a picture path.
    std::function<std::string(const std::string& picture)> findReply = [](const std::string&) {
        return std::string("0|300|400");
    };
    // Runs after each recorded call.
    std::function<void(const std::string& call)> afterCall = [](const std::string&) {};
    std::vector<std::string> calls;

    int32_t CreatePlugin(const std::string& path) override { return Record("CreatePlugin " + path, createResult); }
    int32_t BindWindow(int32_t hwnd, const std::string& display, const std::string& mouse, const std::string& keypad,
                       int32_t mode) override {
        return Record("BindWindow " + std::to_string(hwnd) + " " + display + " " + mouse + " " + keypad + " " +
                          std::to_string(mode),
                      bindResult);
    }
    std::string FindPicE(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const std::string& picture,
                         const std::string& delta, double sim, int32_t dir) override {
        std::string reply = findReply(picture);
        Record("FindPicE " + std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) + " " +
                   std::to_string(y2) + " " + picture + " " + delta + " " + std::to_string(sim) + " " +
                   std::to_string(dir),
               0);
        return reply;
    }
    int32_t GetClientSize(int32_t, int32_t& width, int32_t& height) override {
        width = clientWidth;
        height = clientHeight;
        return 1;
    }
    int32_t MoveTo(int32_t x, int32_t y) override {
        return Record("MoveTo " + std::to_string(x) + " " + std::to_string(y), inputResult);
    }
    int32_t LeftClick() override { return Record("LeftClick", inputResult); }
    int32_t LeftDown() override { return Record("LeftDown", inputResult); }
    int32_t LeftUp() override { return Record("LeftUp", inputResult); }
    int32_t GetLastError() override { return Record("GetLastError", lastError); }
    // Writes nothing.
    int32_t Capture(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const std::string& file) override {
        return Record("Capture " + std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) + " " +
                          std::to_string(y2) + " " + file,
                      1);
    }

private:
    int32_t Record(const std::string& call, int32_t result) {
        calls.push_back(call);
        afterCall(call);
        return result;
    }
};
