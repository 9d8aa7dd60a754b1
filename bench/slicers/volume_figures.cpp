// The volumes behind bench/slicers/volume_compare.sh, in mm³:
//
//   volume_figures model FILE.stl                the solid the facets enclose
//   volume_figures filament DIAMETER FILE.gcode  the filament the G-code pushes in
//
// The filament is replayed as the firmware counts it: E is relative under
// M83 or G91 and absolute otherwise (M82, G90), G92 E sets the position
// without moving, and retractions count against what they pull back.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "geometry/STLModel.h"

namespace {

const double kPi = 3.14159265358979323846;

// The sum of the signed tetrahedra from the origin to each facet.
double EnclosedVolume(const STLModel& model) {
    double sum = 0;
    for (const Triangle& t : model.triangles) {
        double ax = t.A.x, ay = t.A.y, az = t.A.z, bx = t.B.x, by = t.B.y, bz = t.B.z;
        double cx = t.C.x, cy = t.C.y, cz = t.C.z;
        sum += ax * (by * cz - bz * cy) - ay * (bx * cz - bz * cx) + az * (bx * cy - by * cx);
    }
    return std::fabs(sum) / 6;
}

struct ExtruderState {
    bool relativeE = false;     // M83
    bool relativeAxes = false;  // G91
    double position = 0;
    double pushed = 0;

    void Move(double e) {
        double delta = relativeE || relativeAxes ? e : e - position;
        position += delta;
        pushed += delta;
    }
};

// The number after the letter as a word of the line (upper or lower case); false when there is none.
bool Word(const std::string& line, char letter, double& value) {
    for (size_t i = 0; i < line.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(line[i])) != letter) continue;
        if (i > 0 && std::isalpha(static_cast<unsigned char>(line[i - 1]))) continue;
        char* end = nullptr;
        value = std::strtod(line.c_str() + i + 1, &end);
        if (end != line.c_str() + i + 1) return true;
    }
    return false;
}

// The command ("G1", "M83") after an optional line number, upper case.
std::string Command(const std::string& line) {
    size_t start = line.find_first_not_of(" \t");
    if (start != std::string::npos && std::toupper(static_cast<unsigned char>(line[start])) == 'N') {
        start = line.find_first_of(" \t", start);
        if (start != std::string::npos) start = line.find_first_not_of(" \t", start);
    }
    if (start == std::string::npos) return "";
    size_t end = line.find_first_of(" \t", start);
    std::string command = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    for (char& c : command) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    while (command.size() > 2 && command[1] == '0' && std::isdigit(static_cast<unsigned char>(command[2])))
        command.erase(1, 1);  // G01 is G1
    return command;
}

void Replay(const std::string& rawLine, ExtruderState& state) {
    std::string line = rawLine.substr(0, rawLine.find_first_of(";*"));
    std::string command = Command(line);
    double e = 0;
    if (command == "M82") state.relativeE = false;
    else if (command == "M83") state.relativeE = true;
    else if (command == "G90") state.relativeAxes = false;
    else if (command == "G91") state.relativeAxes = true;
    else if (command == "G92" && Word(line, 'E', e)) state.position = e;
    else if ((command == "G0" || command == "G1" || command == "G2" || command == "G3") && Word(line, 'E', e))
        state.Move(e);
}

int ModelVolume(const char* path) {
    STLModel model;
    if (!model.Read(path)) {
        std::fprintf(stderr, "volume_figures: %s cannot be read as an STL file\n", path);
        return 1;
    }
    std::printf("%.1f\n", EnclosedVolume(model));
    return 0;
}

int FilamentVolume(const char* diameterText, const char* path) {
    char* end = nullptr;
    double diameter = std::strtod(diameterText, &end);
    if (*end != '\0' || !(diameter > 0)) {
        std::fprintf(stderr, "volume_figures: %s is not a filament diameter\n", diameterText);
        return 2;
    }
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "volume_figures: cannot read %s\n", path);
        return 1;
    }
    ExtruderState state;
    for (std::string line; std::getline(in, line);) Replay(line, state);
    std::printf("%.1f\n", state.pushed * kPi * diameter * diameter / 4);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "model" && argc == 3) return ModelVolume(argv[2]);
    if (mode == "filament" && argc == 4) return FilamentVolume(argv[2], argv[3]);
    std::fprintf(stderr, "usage: volume_figures model FILE.stl\n       volume_figures filament DIAMETER FILE.gcode\n");
    return 2;
}
