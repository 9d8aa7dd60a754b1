#pragma once

#include <string>
#include <vector>

// The local paths in what a drag and drop delivers: a URI list ("file:///a%20b.stl",
// "file://localhost/x.stl", one per line, "\r\n" or "\n" between them) or
// plain paths.  Percent escapes are decoded; comment lines ("#"), empty
// lines and URIs of other schemes or hosts are left out.
std::vector<std::string> DroppedPaths(const std::string& dropped);

// Whether path names a model ("*.stl") or a project ("*.rfo", "*.xml"), in
// any case of its extension.
bool IsModelPath(const std::string& path);
bool IsProjectPath(const std::string& path);
