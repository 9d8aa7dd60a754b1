// The "Printer profile" choice of the "Printer definition" page, chosen with
// the mouse and the keyboard through the X server.
#include "GuiFixture.h"  // first: X11 defines macros gtest uses as names

#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Slider.H>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>

#include "XTestInput.h"
#include "settings/Profiles.h"

namespace {

class PrinterProfileTest : public GuiFixture {
protected:
    PrinterProfileTest() { unsetenv("VEXILO_PROFILES"); }
    ~PrinterProfileTest() override { unsetenv("VEXILO_PROFILES"); }

    // Picks the item through the menu as a user does: a click on the choice
    // opens it, Down moves from the item shown (from above the first when
    // none is) to the one wanted, Return takes it.  The keys go once the
    // menu holds the toolkit's grab.
    bool ChooseWithTheMouseAndKeys(Fl_Choice* choice, int item) {
        // With no item shown, the first Down reaches item 0.
        keys_ = MenuKeys{choice->value() < 0 ? item + 1 : item - choice->value(), false};
        Fl::add_timeout(0.05, SendMenuKeys, &keys_);
        Fl::add_timeout(10, CloseMenu);  // keys that went astray must not hold the test in the menu
        XTestInput::Click(choice);
        bool sent = RunUntil([&] { return keys_.sent && !Fl::grab(); }, 15000);
        Fl::remove_timeout(SendMenuKeys, &keys_);
        Fl::remove_timeout(CloseMenu);
        return sent;
    }

    static Fl_Widget* ChildLabelled(Fl_Group* group, const std::string& label) {
        for (int i = 0; i < group->children(); ++i) {
            Fl_Widget* child = group->child(i);
            if (child->label() && label == child->label()) return child;
            if (Fl_Group* inner = child->as_group())
                if (Fl_Widget* found = ChildLabelled(inner, label)) return found;
        }
        return nullptr;
    }

private:
    struct MenuKeys {
        int downs = 0;
        bool sent = false;
    };

    static void SendMenuKeys(void* data) {
        auto* keys = static_cast<MenuKeys*>(data);
        if (!Fl::grab()) {
            Fl::repeat_timeout(0.05, SendMenuKeys, data);
            return;
        }
        for (int i = 0; i < keys->downs; ++i) XTestInput::Key("Down");
        XTestInput::Key("Return");
        keys->sent = true;
    }

    static void CloseMenu(void*) {
        if (Fl::grab()) XTestInput::Key("Escape");
    }

    MenuKeys keys_;
};

TEST_F(PrinterProfileTest, TheChoiceListsEveryProfile) {
    Fl_Choice* choice = window->PrinterProfileChoice;
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->parent(), window->PrinterDefinitionTab);
    EXPECT_STREQ(choice->label(), "Printer profile");
    std::vector<std::string> names = ProfileNames();
    ASSERT_EQ(choice->size() - 1, static_cast<int>(names.size()));  // size() counts the menu's end
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(choice->menu()[i].label(), names[i]);
}

TEST_F(PrinterProfileTest, ChoosingAProfileLoadsItIntoEveryControlAndSaveSettingsKeepsIt) {
    ASSERT_TRUE(XTestInput::Available());
    std::vector<std::string> names = ProfileNames();
    auto found = std::find(names.begin(), names.end(), "marlin-pla-1.75");
    ASSERT_NE(found, names.end());
    Fl_Choice* choice = window->PrinterProfileChoice;
    controller->SettingsToControls();
    ASSERT_FLOAT_EQ(static_cast<float>(window->LayerThicknessSlider->value()), 0.4f);  // the defaults first

    window->MainTabs->value(window->PrinterDefinitionTab);
    Show();
    ASSERT_TRUE(ChooseWithTheMouseAndKeys(choice, static_cast<int>(found - names.begin())));
    ASSERT_TRUE(RunUntil([&] { return controller->process.FilamentDiameter == 1.75f; }, 5000))
        << "the profile was not loaded; the choice shows " << (choice->text() ? choice->text() : "nothing");
    EXPECT_STREQ(choice->text(), "marlin-pla-1.75");
    EXPECT_TRUE(alerts.texts.empty()) << alerts.texts.front();

    const ProcessController& p = controller->process;
    EXPECT_FLOAT_EQ(p.LayerThickness, 0.2f);
    EXPECT_FLOAT_EQ(static_cast<float>(window->LayerThicknessSlider->value()), 0.2f);
    EXPECT_FLOAT_EQ(static_cast<float>(window->ExtrudedMaterialWidthSlider->value()), 0.45f);
    EXPECT_FLOAT_EQ(static_cast<float>(window->MaxPrintSpeedXYSlider->value()), 2700);
    EXPECT_FLOAT_EQ(static_cast<float>(window->InfillDistanceSlider->value()), p.InfillDistance);
    EXPECT_EQ(window->VolumeX->value(), 220);
    EXPECT_EQ(window->UseIncrementalEcodeButton->value(), 0);
    EXPECT_EQ(std::string(window->GCodeStartEditor->buffer()->text()), p.GCodeStartText);
    EXPECT_NE(p.GCodeStartText.find("M83"), std::string::npos);

    // "Save settings" on the "Input file" page, clicked.
    Fl_Group* inputFile = window->MainTabs->child(1)->as_group();
    Fl_Widget* save = ChildLabelled(inputFile, "Save settings");
    ASSERT_NE(save, nullptr);
    window->MainTabs->value(inputFile);
    for (int i = 0; i < 10; ++i) Fl::wait(0.01);
    XTestInput::Click(save);
    ASSERT_TRUE(RunUntil([&] { return std::ifstream(dir.file("vexilo.xml")).good(); }, 5000));
    EXPECT_TRUE(alerts.texts.empty()) << alerts.texts.front();

    ProcessController saved;
    saved.settingsName = dir.file("vexilo");
    saved.LoadSettings();
    EXPECT_TRUE(saved.loadProblems.empty());
    EXPECT_FLOAT_EQ(saved.FilamentDiameter, 1.75f);
    EXPECT_FLOAT_EQ(saved.LayerThickness, 0.2f);
    EXPECT_EQ(saved.PerimeterCount, 2);
    EXPECT_FALSE(saved.UseIncrementalEcode);
    EXPECT_EQ(saved.GCodeStartText, p.GCodeStartText);
    EXPECT_EQ(saved.GCodeEndText, p.GCodeEndText);

    // Chosen again after a change, the same profile is loaded again.
    window->LayerThicknessSlider->value(0.3);
    window->LayerThicknessSlider->do_callback();
    ASSERT_FLOAT_EQ(p.LayerThickness, 0.3f);
    window->MainTabs->value(window->PrinterDefinitionTab);
    ASSERT_TRUE(ChooseWithTheMouseAndKeys(choice, static_cast<int>(found - names.begin())));
    EXPECT_TRUE(RunUntil([&] { return p.LayerThickness == 0.2f; }, 5000)) << p.LayerThickness;
    EXPECT_FLOAT_EQ(static_cast<float>(window->LayerThicknessSlider->value()), 0.2f);
}

struct UnloadableCase {
    std::string name;
    std::string content;  // empty: no file
    std::string alert;
};

// The choice's pick, fired as the menu fires it.
TEST_F(PrinterProfileTest, AProfileThatCannotBeLoadedIsAlertedAndChangesNothing) {
    TempDir folder;
    setenv("VEXILO_PROFILES", folder.path().c_str(), 1);
    const UnloadableCase cases[] = {
        {"broken", "<?xml version=\"1.0\" ?>\n<root>\n\t<ProcessController LayerThickness=\"0.2\">\n",
         "Printer profile broken not loaded: " + folder.file("broken.xml") + ": an element lacks its end tag"},
        {"gone", "", "Printer profile gone not loaded: no printer profile gone"},
    };
    for (const UnloadableCase& c : cases) {
        SCOPED_TRACE(c.name);
        alerts.texts.clear();
        if (!c.content.empty()) WriteFileBytes(folder.file(c.name + ".xml"), c.content);
        Fl_Choice* choice = window->PrinterProfileChoice;
        choice->value(choice->add(c.name.c_str()));
        choice->do_callback();
        EXPECT_EQ(alerts.texts, std::vector<std::string>{c.alert});
        EXPECT_FLOAT_EQ(controller->process.LayerThickness, 0.4f);
    }
}

// Values a profile holds outside their range are repaired, and the alert
// says so, naming the profile's file.
TEST_F(PrinterProfileTest, RepairedValuesAreAlerted) {
    TempDir folder;
    setenv("VEXILO_PROFILES", folder.path().c_str(), 1);
    WriteFileBytes(folder.file("thick.xml"),
                   "<?xml version=\"1.0\" ?>\n<root>\n\t<ProcessController LayerThickness=\"9\" />\n</root>\n");
    Fl_Choice* choice = window->PrinterProfileChoice;
    choice->value(choice->add("thick"));
    choice->do_callback();
    EXPECT_FLOAT_EQ(controller->process.LayerThickness, 3);
    EXPECT_FLOAT_EQ(static_cast<float>(window->LayerThicknessSlider->value()), 3);
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_NE(alerts.texts[0].find(folder.file("thick.xml") + ": LayerThickness \"9\" is outside"), std::string::npos)
        << alerts.texts[0];
}

}  // namespace
