#pragma once
// Readable pictures in the place of the program's four templates (Bin\Img\105601.bmp ...
// under a program folder). "GO!" wants them readable before a run starts; they serve
// where the component is scripted or the emulator a plain window, so that what they
// show does not matter.
#include <string>

// The file of template 1..4 under the folder.
std::wstring TemplateFile(const std::wstring& programFolder, int which);

// Writes all four as small 24-bit BMPs, creating the folders; false if one fails.
bool WriteTemplatePictures(const std::wstring& programFolder);

// The four under this test program's own directory (the program's directory when the
// tests load its window in-process), for the life of the object.
class TemplatePicturesHere {
public:
    TemplatePicturesHere();
    ~TemplatePicturesHere();
    TemplatePicturesHere(const TemplatePicturesHere&) = delete;
    TemplatePicturesHere& operator=(const TemplatePicturesHere&) = delete;
    bool Written() const { return written_; }
    std::wstring File(int which) const { return TemplateFile(folder_, which); }

private:
    std::wstring folder_;
    bool written_;
};
