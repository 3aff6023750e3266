#pragma once

#include <juce_core/juce_core.h>

/** The product's identity as the about box and the developer log show it.
    Texts only; every answer is fixed for the life of the plug-in. The
    framework knows no product: the maker and product names it needs for
    folders, logs and state come from here. */
class SoftwareDesignation
{
public:
    virtual ~SoftwareDesignation() = default;

    virtual juce::String getProductName() const = 0;
    /** The maker's name, as the folders of its products are named. */
    virtual juce::String getMakerName() const = 0;
    virtual juce::String getCategory() const = 0;
    virtual juce::String getVersion() const = 0;
    virtual juce::String getWebAddress() const = 0;
    virtual juce::String getReleaseYear() const = 0;
    virtual juce::File getPluginFile() const = 0;
    virtual juce::String getBuildDate() const = 0;
    virtual juce::String getCommitId() const { return {}; }
    virtual juce::String getArchitecture() const { return "64bit"; }
    virtual juce::String getBranch() const { return {}; }
    virtual juce::String getVersionString() const { return {}; }
    /** The MD5 digest (32 hexadecimal digits) that the developer-mode marker
        file must hold; empty (developer mode off) unless the product answers,
        from its build's pass phrase. */
    virtual juce::String getDeveloperPassphraseDigest() const { return {}; }
};
