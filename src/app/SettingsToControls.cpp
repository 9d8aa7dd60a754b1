#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Input_Choice.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Slider.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Slider.H>

#include "app/ModelViewController.h"
#include "ui/MainWindow.h"

// Copies the settings record into the controls that show it, in the
// record's order.
void ModelViewController::SettingsToControls() {
    if (!gui) return;
    MainWindow& w = *gui;
    const ProcessController& p = process;

    FillGCodeEditors();

    w.RaftEnableButton->value(p.RaftEnable);
    w.RaftSizeSlider->value(p.RaftSize);
    w.RaftBaseLayerCountSlider->value(p.RaftBaseLayerCount);
    w.RaftMaterialPrDistanceRatioSlider->value(p.RaftMaterialPrDistanceRatio);
    w.RaftRotationSlider->value(p.RaftRotation);
    w.RaftBaseDistanceSlider->value(p.RaftBaseDistance);
    w.RaftBaseThicknessSlider->value(p.RaftBaseThickness);
    w.RaftBaseTemperatureSlider->value(p.RaftBaseTemperature);
    w.RaftInterfaceLayerCountSlider->value(p.RaftInterfaceLayerCount);
    w.RaftInterfaceMaterialPrDistanceRatioSlider->value(p.RaftInterfaceMaterialPrDistanceRatio);
    w.RaftRotationPrLayerSlider->value(p.RaftRotationPrLayer);
    w.RaftInterfaceDistanceSlider->value(p.RaftInterfaceDistance);
    w.RaftInterfaceThicknessSlider->value(p.RaftInterfaceThickness);
    w.RaftInterfaceTemperatureSlider->value(p.RaftInterfaceTemperature);

    w.SimplePortChoice->value(p.m_sPortName.c_str());
    w.PortChoice->value(p.m_sPortName.c_str());
    w.SimpleSerialSpeed->value(p.m_iSerialSpeed);
    w.SerialSpeedInput->value(p.m_iSerialSpeed);

    w.GCodeDrawStartSlider->value(p.GCodeDrawStart);
    w.GCodeDrawEndSlider->value(p.GCodeDrawEnd);
    w.MinPrintSpeedXYSlider->value(p.MinPrintSpeedXY);
    w.MaxPrintSpeedXYSlider->value(p.MaxPrintSpeedXY);
    w.MinPrintSpeedZSlider->value(p.MinPrintSpeedZ);
    w.MaxPrintSpeedZSlider->value(p.MaxPrintSpeedZ);
    w.DistanceToReachFullSpeedSlider->value(p.DistanceToReachFullSpeed);
    w.ExtrusionFactorSlider->value(p.extrusionFactor);
    w.VolumeX->value(p.m_fVolume.x);
    w.VolumeY->value(p.m_fVolume.y);
    w.VolumeZ->value(p.m_fVolume.z);
    w.MarginX->value(p.PrintMargin.x);
    w.MarginY->value(p.PrintMargin.y);
    w.MarginZ->value(p.PrintMargin.z);
    w.ExtrudedMaterialWidthSlider->value(p.ExtrudedMaterialWidth);
    w.UseIncrementalEcodeButton->value(p.UseIncrementalEcode);
    w.Use3DGcodeButton->value(p.Use3DGcode);
    w.LayerThicknessSlider->value(p.LayerThickness);
    w.CuttingPlaneSlider->value(p.CuttingPlaneValue);
    w.PolygonOpasitySlider->value(p.PolygonOpasity);
    w.InfillDistanceSlider->value(p.InfillDistance);
    w.InfillRotationSlider->value(p.InfillRotation);
    w.InfillRotationPrLayerSlider->value(p.InfillRotationPrLayer);
    w.ExamineSlider->value(p.Examine);
    w.ShellOnlyButton->value(p.ShellOnly);
    w.ShellCountSlider->value(p.ShellCount);
    w.EnableAccelerationButton->value(p.EnableAcceleration);
    w.FileLoggingButton->value(p.FileLogginEnabled);
    w.TempReadingButton->value(p.TempReadingEnabled);
    w.ClearLogsOnPrintButton->value(p.ClearLogfilesWhenPrintStarts);
    w.DisplayEndpointsButton->value(p.DisplayEndpoints);
    w.DisplayNormalsButton->value(p.DisplayNormals);
    w.DisplayWireframeButton->value(p.DisplayWireframe);
    w.ShadedButton->value(p.DisplayWireframeShaded);
    w.DisplayPolygonsButton->value(p.DisplayPolygons);
    w.DisplayAllLayersButton->value(p.DisplayAllLayers);
    w.DisplayinFillButton->value(p.DisplayinFill);
    w.DisplayDebuginFillButton->value(p.DisplayDebuginFill);
    w.DebugButton->value(p.DisplayDebug);
    w.DisplayCuttingPlaneButton->value(p.DisplayCuttingPlane);
    w.DrawVertexNumbersButton->value(p.DrawVertexNumbers);
    w.DrawLineNumbersButton->value(p.DrawLineNumbers);
    w.PolygonValSlider->value(p.PolygonVal);
    w.PolygonSatSlider->value(p.PolygonSat);
    w.PolygonHueSlider->value(p.PolygonHue);
    w.WireframeValSlider->value(p.WireframeVal);
    w.WireframeSatSlider->value(p.WireframeSat);
    w.WireframeHueSlider->value(p.WireframeHue);
    w.NormalsSatSlider->value(p.NormalsSat);
    w.NormalsValSlider->value(p.NormalsVal);
    w.NormalsHueSlider->value(p.NormalsHue);
    w.EndpointsSatSlider->value(p.EndpointsSat);
    w.EndpointsValSlider->value(p.EndpointsVal);
    w.EndpointsHueSlider->value(p.EndpointsHue);
    w.GCodeExtrudeHueSlider->value(p.GCodeExtrudeHue);
    w.GCodeExtrudeSatSlider->value(p.GCodeExtrudeSat);
    w.GCodeExtrudeValSlider->value(p.GCodeExtrudeVal);
    w.GCodeMoveHueSlider->value(p.GCodeMoveHue);
    w.GCodeMoveSatSlider->value(p.GCodeMoveSat);
    w.GCodeMoveValSlider->value(p.GCodeMoveVal);
    w.HighlightSlider->value(p.Highlight);
    w.NormalsLengthSlider->value(p.NormalsLength);
    w.EndPointSizeSlider->value(p.EndPointSize);
    w.TempUpdateSpeedSlider->value(p.TempUpdateSpeed);
    w.LuminanceShowsSpeedButton->value(p.LuminanceShowsSpeed);
    w.DisplayGCodeButton->value(p.DisplayGCode);
    w.RaftEnableButton->value(p.RaftEnable);
    w.ShrinkFastButton->value(p.ShrinkQuality == 0);
    w.ShrinkNiceButton->value(p.ShrinkQuality == 1);

    for (int n = 1; n <= MainWindow::CustomButtonCount; ++n) {
        const std::vector<std::string>& labels = p.CustomButtonLabels;
        if (static_cast<size_t>(n - 1) < labels.size()) w.CustomButtons[n - 1]->copy_label(labels[n - 1].c_str());
    }
    LoadCustomButton(0);
}
