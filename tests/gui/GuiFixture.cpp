#include "GuiFixture.h"

#include <unistd.h>

#include <climits>

std::string GuiFixture::CurrentFolder() {
    char path[PATH_MAX];
    return ::getcwd(path, sizeof path) ? path : ".";
}

void GuiFixture::Chdir(const std::string& folder) { ASSERT_EQ(::chdir(folder.c_str()), 0) << folder; }
