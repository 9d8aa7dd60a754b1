// Reads, writes and saves generated XML documents and prints the times:
// a wide project-like file, a deeply nested one, and the settings file.
#include <chrono>
#include <cstdio>
#include <string>

#include "settings/ProcessController.h"
#include "support/TempDir.h"
#include "xml/XmlDocument.h"

namespace {

// Uses the steady clock, which never steps back when the system time is set, so a difference is a
// real duration.
double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Builds the text by hand rather than through the XML writer, so the read timing does not depend
// on that writer. Each object adds nine lines, so 200000 objects give about 1.8 million.
std::string WideDocument(int objects) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\r\n<root version=\"0.1\">\r\n";
    for (int i = 0; i < objects; ++i) {
        text += "\t<object name=\"part " + std::to_string(i) + " &amp; co\">\r\n\t\t<transform3D>\r\n";
        for (int row = 0; row < 4; ++row)
            text += "\t\t\t<row m0=\"1\" m1=\"0\" m2=\"0.5\" m3=\"" + std::to_string(i) + "\"/>\r\n";
        text += "\t\t</transform3D>\r\n\t\t<!-- note -->\r\n\t</object>\r\n";
    }
    return text + "</root>\r\n";
}

// Each level costs 13 bytes, 9 to open and 4 to close, after a 7-byte declaration: 100000 levels
// make 1300007 bytes. No element closes before the innermost has opened, so a reader must keep
// track of the full depth at once.
std::string DeepDocument(int depth) {
    std::string text = "<?xml?>";
    for (int i = 0; i < depth; ++i) text += "<n a=\"1\">";
    for (int i = 0; i < depth; ++i) text += "</n>";
    return text;
}

// The written form of a deep document grows with the square of its depth
// (one tab per level), so very deep ones are only read.
void Measure(const char* label, const std::string& text, bool write = true) {
    auto start = std::chrono::steady_clock::now();
    XmlDocument document = XmlDocument::Parse(text);
    double readSeconds = SecondsSince(start);
    std::printf("%-28s %10zu bytes in  read %8.4f s (%7.1f MB/s)", label, text.size(), readSeconds,
                text.size() / 1e6 / readSeconds);
    if (write) {
        // Restarts the clock so that the printing above is not counted as write time.
        start = std::chrono::steady_clock::now();
        std::string written = document.Render();
        double writeSeconds = SecondsSince(start);
        std::printf("  write %8.4f s, %zu bytes out", writeSeconds, written.size());
    }
    std::printf("\n");
}

}  // namespace

int main() {
    Measure("wide, 200000 objects", WideDocument(200000));
    // Written out, the opening tags alone would need about 5 billion tabs (0 + 1 + ... + 99999).
    Measure("deep, 100000 levels", DeepDocument(100000), false);
    Measure("deep, 2000 levels", DeepDocument(2000));

    TempDir dir;
    ProcessController record;
    record.settingsName = dir.file("vexilo");
    const int rounds = 200;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) record.SaveSettings();
    double saveSeconds = SecondsSince(start) / rounds;
    start = std::chrono::steady_clock::now();
    // Loads under the name the loop above saved to, so the saves have to come first.
    for (int i = 0; i < rounds; ++i) record.LoadSettings();
    double loadSeconds = SecondsSince(start) / rounds;
    std::printf("settings file                save %8.5f s  load %8.5f s  (mean of %d)\n", saveSeconds, loadSeconds,
                rounds);
    return 0;
}
