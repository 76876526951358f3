// The body of the window kernels (window_kernels.h), written once for any vector width.
// Included after bound_kernels_simd.h, whose counting loop it runs.

// The window tests as a kind of test for CountTestsBody: a test holds where, in some channel,
// the window's least byte lies above the probe's range or its greatest below it. Each
// compare reads a plane by itself; their all-ones bytes, or-ed, count the tests held up.
struct WindowTests {
    const engine::WindowProbe* probes;
    std::ptrdiff_t plane[6];  // from plane 0 to plane j
    struct Prepared {
        std::ptrdiff_t offset;
        Vec above[3], below[3];
    };
    Prepared Prepare(int i) const {
        const engine::WindowProbe& p = probes[i];
        return {p.offset,
                {Repeat4(p.above4[0]), Repeat4(p.above4[1]), Repeat4(p.above4[2])},
                {Repeat4(p.below4[0]), Repeat4(p.below4[1]), Repeat4(p.below4[2])}};
    }
    Vec Tally(Vec acc, const Prepared& t, const std::uint8_t* at) const {
        at += t.offset;
        const Vec red = Or(GreaterThan(t.above[0], Load(at)), GreaterThan(t.below[0], Load(at + plane[1])));
        const Vec green = Or(GreaterThan(t.above[1], Load(at + plane[2])), GreaterThan(t.below[1], Load(at + plane[3])));
        const Vec blue = Or(GreaterThan(t.above[2], Load(at + plane[4])), GreaterThan(t.below[2], Load(at + plane[5])));
        return Sub8(acc, Or(Or(red, green), blue));
    }
    static Vec Held(int, Vec acc) { return acc; }
};

inline void WindowCountBody(const std::int8_t* base, std::ptrdiff_t planeBytes, std::ptrdiff_t at,
                            const engine::WindowProbe* probes, int count, int maxMiss, std::uint64_t* alive) {
    const WindowTests tests{probes, {0, planeBytes, 2 * planeBytes, 3 * planeBytes, 4 * planeBytes, 5 * planeBytes}};
    CountTestsBody(tests, reinterpret_cast<const std::uint8_t*>(base + at), count, maxMiss, alive);
}
