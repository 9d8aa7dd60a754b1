#pragma once

class Fl_RGB_Image;

// The object tree's four pictures, drawn once by code, transparent around
// their shapes.
namespace TreePictures {

Fl_RGB_Image* FolderClosedIcon();  // 20 x 16, a closed pale yellow folder
Fl_RGB_Image* FolderOpenIcon();    // 20 x 16, the same folder opened
Fl_RGB_Image* ModelIcon();         // 13 x 13, a green disc
Fl_RGB_Image* EmptyModelIcon();    // 13 x 13, a red disc

}  // namespace TreePictures
