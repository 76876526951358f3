#pragma once
// Leak checks that work under Wine, where GetGuiResources reports 0: the process's GDI
// handle table is filled with throw-away pens until creation fails, a known number is
// freed, and after the code under test has run, the objects that can still be created
// are counted. Every object leaked meanwhile is one fewer.
#include <windows.h>

#include <vector>

class GdiHeadroom {
public:
    // Fills the table, then frees `headroom` of the pens again.
    explicit GdiHeadroom(int headroom);
    ~GdiHeadroom();
    GdiHeadroom(const GdiHeadroom&) = delete;
    GdiHeadroom& operator=(const GdiHeadroom&) = delete;

    // How many objects can be created now (they are freed again at once).
    int Free() const;
    // True when the table could be filled at all.
    bool Filled() const { return filled_; }

private:
    std::vector<HPEN> pens_;
    bool filled_ = false;
};
