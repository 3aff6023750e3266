#pragma once

#include "gui/widgets/CreditsText.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class BasePlugin;
class BasePluginEditor;

/** The about box: the program's logo on the left; on the right a pane with
    the editor's title drawing, a close button, the scrolling credits and,
    at the bottom, the web address, the version line and the copyright
    line. A build from any branch but "master" also shows its build label
    at the top-left corner. The close button only hides the window: the
    editor owns it. The credits scroll while the window is visible.
    Message thread only. */
class AboutWindow : public juce::Component, public juce::Button::Listener
{
public:
    class InfoPane : public juce::Component
    {
    public:
        static constexpr juce::uint32 backgroundArgb = 0xff202020;
        static constexpr int titleHeight = 85;

        class ExtraInfo : public juce::Component
        {
        public:
            explicit ExtraInfo (BasePlugin& plugin);
            void resized() override;

            juce::HyperlinkButton webLink;
            juce::Label versionLabel, copyrightLabel;
        };

        InfoPane (BasePlugin& plugin, std::unique_ptr<juce::Drawable> titleDrawing);
        void resized() override;
        void paint (juce::Graphics& g) override;
        void mouseEnter (const juce::MouseEvent&) override { repaint(); }

        std::unique_ptr<juce::Drawable> title;
        juce::DrawableButton closeButton { "CloseButton", juce::DrawableButton::ImageFitted };
        CreditsText credits;
        ExtraInfo extraInfo;
    };

    static constexpr juce::uint32 logoArgb = 0xffff6c00;
    static constexpr juce::uint32 buildLabelTextArgb = 0xffffff00;

    explicit AboutWindow (BasePluginEditor& editor);
    ~AboutWindow() override;

    /** "Version <v> - <platform> <architecture> <wrapper> (<processor>)";
        without a processor the line ends with the wrapper and a blank. */
    static juce::String composeVersionLine (const juce::String& version, const juce::String& platform,
                                            const juce::String& architecture, const juce::String& wrapper,
                                            const juce::String& processor);
    static juce::String composeCopyrightLine (const juce::String& releaseYear, const juce::String& maker);
    static juce::String getCreditsText();

    juce::Drawable* getLogo() const noexcept { return logo.get(); }
    juce::Label* getBuildInfoLabel() const noexcept { return buildInfoLabel.get(); }
    InfoPane& getInfoPane() noexcept { return infoPane; }

    void resized() override;
    void paint (juce::Graphics& g) override;
    void buttonClicked (juce::Button* button) override;
    void visibilityChanged() override;

private:
    BasePluginEditor& editor;
    std::unique_ptr<juce::Drawable> logo;
    std::unique_ptr<juce::Label> buildInfoLabel;
    InfoPane infoPane;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutWindow)
};
