#include "template_pictures.h"

#include <windows.h>

#include "bmp.h"
#include "file_utils.h"
#include "probe_reply.h"
#include "program.h"
#include "text.h"

std::wstring TemplateFile(const std::wstring& programFolder, int which) {
    return programFolder + L"\\" + Widen(TemplateRelativePath(which));
}

bool WriteTemplatePictures(const std::wstring& programFolder) {
    CreateDirectoryW((programFolder + L"\\Bin").c_str(), nullptr);
    CreateDirectoryW((programFolder + L"\\Bin\\Img").c_str(), nullptr);
    bool all = true;
    for (int which = 1; which <= 4; ++which) {
        engine::Image picture(3, 2, engine::MakePixel(40 * which, 200, 90));
        picture.at(0, 0) = engine::MakePixel(0, 0, 0);  // corners of two colours: nothing transparent
        std::vector<std::uint8_t> bytes = engine::EncodeBmp24(picture);
        all = WriteWholeFile(TemplateFile(programFolder, which), bytes.data(), bytes.size()) && all;
    }
    return all;
}

TemplatePicturesHere::TemplatePicturesHere()
    : folder_(Widen(ProgramDirectory())), written_(WriteTemplatePictures(folder_)) {}

TemplatePicturesHere::~TemplatePicturesHere() {
    for (int which = 1; which <= 4; ++which) DeleteFileW(File(which).c_str());
    RemoveDirectoryW((folder_ + L"\\Bin\\Img").c_str());
    RemoveDirectoryW((folder_ + L"\\Bin").c_str());
}
