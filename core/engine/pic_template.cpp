#include "pic_template.h"

#include <algorithm>
#include <utility>

namespace engine {

PicTemplate PrepareTemplate(Image image) {
    PicTemplate t;
    t.image = std::move(image);
    const Image& im = t.image;
    t.opaque = im.width * im.height;
    if (im.empty()) return t;
    Pixel corner = im.at(0, 0);
    if (im.at(im.width - 1, 0) == corner && im.at(0, im.height - 1) == corner &&
        im.at(im.width - 1, im.height - 1) == corner) {
        int clear = static_cast<int>(std::count(im.pixels.begin(), im.pixels.end(), corner));
        if (clear < t.opaque) {
            t.transparent = corner;
            t.opaque -= clear;
        }
    }
    return t;
}

}  // namespace engine
