#pragma once

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <memory>
#include <string>

/** Releases a VST3 object when its pointer goes. */
struct Vst3Releaser
{
    void operator() (Steinberg::FUnknown* object) const { object->release(); }
};

template <typename Interface>
using Vst3Ptr = std::unique_ptr<Interface, Vst3Releaser>;

/** A VST3 bundle's library loaded as a DAW loads it: dlopen, ModuleEntry, GetPluginFactory,
    with none of JUCE's hosting in between. The plug-in's own copy of JUCE, inside the
    library, serves its instances, as in a DAW; it opens the X display named by DISPLAY. */
class Vst3Bundle
{
public:
    explicit Vst3Bundle (const std::string& bundlePath);
    ~Vst3Bundle();

    /** Whether the bundle's library is in the process, loaded by anyone. */
    static bool isLoaded (const std::string& bundlePath);

    /** Empty once loaded, else what went wrong. */
    const std::string& error() const noexcept { return problem; }

    /** A new object of the factory's first class of this category, as the interface asked
        for; null when there is none. */
    Steinberg::FUnknown* create (const char* category, const Steinberg::TUID interfaceId);

private:
    void* library = nullptr;
    bool entered = false;
    Vst3Ptr<Steinberg::IPluginFactory> factory;
    std::string problem;

    Vst3Bundle (const Vst3Bundle&) = delete;
    Vst3Bundle& operator= (const Vst3Bundle&) = delete;
};

/** One plug-in instance as a host makes it: a component and its edit controller, both
    initialised and connected to each other directly. */
class Vst3Instance
{
public:
    explicit Vst3Instance (Vst3Bundle& bundle);
    /** Disconnects, terminates and releases both halves, as a host deleting the instance does. */
    ~Vst3Instance();

    bool valid() const noexcept { return component != nullptr && controller != nullptr; }

    Steinberg::Vst::IEditController& editController() const noexcept { return *controller; }

    /** The id of the parameter with this title, or kNoParamId. */
    Steinberg::Vst::ParamID parameterTitled (const std::u16string& title) const;

    /** Plays a note as a host does (48 kHz, blocks of 512) for about a second and returns
        the loudest sample of the output; -1 when the component would not play. */
    float peakOfANote();

private:
    Vst3Ptr<Steinberg::Vst::IComponent> component;
    Vst3Ptr<Steinberg::Vst::IEditController> controller;
    Vst3Ptr<Steinberg::Vst::IConnectionPoint> componentPoint, controllerPoint;

    Vst3Instance (const Vst3Instance&) = delete;
    Vst3Instance& operator= (const Vst3Instance&) = delete;
};
