/*
 * Loads a VST3 bundle's shared library directly and drives one plug-in instance through it.
 * Vst3Bundle finds the library inside the bundle folder, opens it, calls ModuleEntry and keeps the
 * factory. Any failed step stops the constructor and leaves its message in problem. Vst3Instance
 * asks that factory for an audio component and an edit controller, initialises both and links
 * their connection points; its destructor undoes these in reverse. peakOfANote prepares
 * processing, sends one note-on through a stack-held event list and tracks the largest output
 * magnitude.
 */
#include "Vst3Bundle.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>

#include <pluginterfaces/vst/ivstevents.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <dlfcn.h>

using namespace Steinberg;

namespace
{
    // Empty on a null object or a failed query; otherwise the pointer takes over the reference
    // queryInterface added and releases it when it goes.
    template <typename Interface>
    Vst3Ptr<Interface> queryAs (FUnknown* object, const TUID interfaceId)
    {
        void* result = nullptr;
        if (object == nullptr || object->queryInterface (interfaceId, &result) != kResultOk)
            return {};
        return Vst3Ptr<Interface> (static_cast<Interface*> (result));
    }

    /** Where a bundle keeps its library for this machine: Contents/<arch>-linux/<name>.so. */
    std::string libraryIn (const std::string& bundlePath)
    {
       #if defined (__aarch64__)
        const std::string architecture = "aarch64-linux";
       #else
        const std::string architecture = "x86_64-linux";
       #endif
        // For "/x/Synth.vst3", folder is "Synth.vst3", name is "Synth", and the result is
        // "/x/Synth.vst3/Contents/x86_64-linux/Synth.so" on x86-64; with no '/', npos + 1 is 0 and
        // the whole path is used.
        const auto folder = bundlePath.substr (bundlePath.find_last_of ('/') + 1);
        const auto name = folder.substr (0, folder.rfind (".vst3"));
        return bundlePath + "/Contents/" + architecture + "/" + name + ".so";
    }
}

Vst3Bundle::Vst3Bundle (const std::string& bundlePath)
{
    const auto path = libraryIn (bundlePath);
    // RTLD_NOW resolves every symbol here, so an unresolved one fails with dlerror's text now;
    // RTLD_LOCAL keeps the library's symbols from serving libraries loaded later.
    library = ::dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        problem = "dlopen " + path + ": " + ::dlerror();
        return;
    }

    using EntryFunction = bool (*) (void*);
    using FactoryFunction = IPluginFactory* (PLUGIN_API*) ();
    auto entry = reinterpret_cast<EntryFunction> (::dlsym (library, "ModuleEntry"));
    auto getFactory = reinterpret_cast<FactoryFunction> (::dlsym (library, "GetPluginFactory"));

    if (entry == nullptr || getFactory == nullptr)
    {
        problem = path + " lacks ModuleEntry or GetPluginFactory";
        return;
    }

    // Recorded so the destructor calls ModuleExit only after a successful ModuleEntry.
    entered = entry (library);
    if (! entered)
    {
        problem = "ModuleEntry failed";
        return;
    }

    // The factory comes with a reference held; the pointer releases it, which the destructor
    // forces first.
    factory.reset (getFactory());
    if (factory == nullptr)
        problem = "GetPluginFactory returned no factory";
}

bool Vst3Bundle::isLoaded (const std::string& bundlePath)
{
    // RTLD_NOLOAD never loads; it only returns a handle if the library is already in the process,
    // raising its count, which the dlclose balances.
    auto* library = ::dlopen (libraryIn (bundlePath).c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (library == nullptr)
        return false;
    ::dlclose (library);
    return true;
}

Vst3Bundle::~Vst3Bundle()
{
    // The factory's code lives in the library, so it is released before ModuleExit, and dlclose
    // comes last.
    factory.reset();

    if (entered)
        if (auto exit = reinterpret_cast<bool (*)()> (::dlsym (library, "ModuleExit")))
            exit();

    if (library != nullptr)
        ::dlclose (library);
}

FUnknown* Vst3Bundle::create (const char* category, const TUID interfaceId)
{
    if (factory == nullptr)
        return nullptr;

    // The first class of the category wins; if creating it fails, null is returned without trying
    // later classes.
    for (int32 i = 0; i < factory->countClasses(); ++i)
    {
        PClassInfo info {};
        if (factory->getClassInfo (i, &info) != kResultOk || std::strcmp (info.category, category) != 0)
            continue;

        void* object = nullptr;
        if (factory->createInstance (info.cid, interfaceId, &object) != kResultOk)
            return nullptr;
        return static_cast<FUnknown*> (object);
    }

    return nullptr;
}

//==============================================================================
Vst3Instance::Vst3Instance (Vst3Bundle& bundle)
    : component (static_cast<Vst::IComponent*> (bundle.create (kVstAudioEffectClass, Vst::IComponent_iid))),
      controller (static_cast<Vst::IEditController*> (bundle.create (kVstComponentControllerClass, Vst::IEditController_iid)))
{
    // On any failure both pointers are cleared, so valid() reports it and the destructor finds
    // nothing to terminate.
    if (! valid() || component->initialize (nullptr) != kResultOk || controller->initialize (nullptr) != kResultOk)
    {
        component.reset();
        controller.reset();
        return;
    }

    componentPoint = queryAs<Vst::IConnectionPoint> (component.get(), Vst::IConnectionPoint_iid);
    controllerPoint = queryAs<Vst::IConnectionPoint> (controller.get(), Vst::IConnectionPoint_iid);
    // Each side is told of the other only when both expose a connection point; otherwise they stay
    // unlinked.
    if (componentPoint != nullptr && controllerPoint != nullptr)
    {
        componentPoint->connect (controllerPoint.get());
        controllerPoint->connect (componentPoint.get());
    }
}

Vst3Instance::~Vst3Instance()
{
    // Unlinking comes before terminate, and the controller is terminated before the component.
    if (componentPoint != nullptr && controllerPoint != nullptr)
    {
        componentPoint->disconnect (controllerPoint.get());
        controllerPoint->disconnect (componentPoint.get());
    }
    componentPoint.reset();
    controllerPoint.reset();

    if (controller != nullptr)
        controller->terminate();
    if (component != nullptr)
        component->terminate();
}

// Requires valid(); the first parameter whose title matches exactly is returned.
Vst::ParamID Vst3Instance::parameterTitled (const std::u16string& title) const
{
    for (int32 i = 0; i < controller->getParameterCount(); ++i)
    {
        Vst::ParameterInfo info {};
        if (controller->getParameterInfo (i, info) == kResultOk
            && std::u16string (reinterpret_cast<const char16_t*> (info.title)) == title)
            return info.id;
    }

    return Vst::kNoParamId;
}

namespace
{
    /** The host's list of events for one block. */
    class EventList final : public Vst::IEventList
    {
    public:
        void clear() { events.clear(); }

        int32 PLUGIN_API getEventCount() override { return (int32) events.size(); }

        tresult PLUGIN_API getEvent (int32 index, Vst::Event& e) override
        {
            if (index < 0 || index >= (int32) events.size())
                return kInvalidArgument;
            e = events[(size_t) index];
            return kResultOk;
        }

        tresult PLUGIN_API addEvent (Vst::Event& e) override
        {
            events.push_back (e);
            return kResultOk;
        }

        tresult PLUGIN_API queryInterface (const TUID interfaceId, void** object) override
        {
            if (FUnknownPrivate::iidEqual (interfaceId, FUnknown_iid) || FUnknownPrivate::iidEqual (interfaceId, Vst::IEventList_iid))
            {
                *object = static_cast<Vst::IEventList*> (this);
                return kResultOk;
            }
            *object = nullptr;
            return kNoInterface;
        }

        // Lives on the caller's stack.
        uint32 PLUGIN_API addRef() override { return 1; }
        uint32 PLUGIN_API release() override { return 1; }

    private:
        std::vector<Vst::Event> events;
    };
}

// Returns -1 if the processor interface, setup or activation fails; a silent note gives 0.
float Vst3Instance::peakOfANote()
{
    auto processor = queryAs<Vst::IAudioProcessor> (component.get(), Vst::IAudioProcessor_iid);
    if (processor == nullptr)
        return -1.0f;

    constexpr int32 blockSize = 512;
    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, blockSize, 48000.0 };
    if (processor->setupProcessing (setup) != kResultOk)
        return -1.0f;

    component->activateBus (Vst::kEvent, Vst::kInput, 0, true);
    component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);
    if (component->setActive (true) != kResultOk)
        return -1.0f;
    processor->setProcessing (true);

    std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);
    float* channels[] = { left.data(), right.data() };
    Vst::AudioBusBuffers output {};
    output.numChannels = 2;
    output.channelBuffers32 = channels;

    EventList events;
    Vst::ProcessData data {};
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = blockSize;
    data.numOutputs = 1;
    data.outputs = &output;
    data.inputEvents = &events;

    float peak = 0.0f;

    // 94 blocks of 512 are 48128 samples, just over one second at 48 kHz; only block 0 carries the
    // note-on and no note-off is sent, so the note is held throughout.
    for (int block = 0; block < 94; ++block)
    {
        events.clear();
        if (block == 0)
        {
            Vst::Event on {};
            on.type = Vst::Event::kNoteOnEvent;
            on.noteOn.pitch = 57;
            on.noteOn.velocity = 0.8f;
            on.noteOn.noteId = -1;
            events.addEvent (on);
        }

        processor->process (data);
        // Both channels are scanned by absolute value, so negative peaks count too.
        for (int i = 0; i < blockSize; ++i)
            peak = std::max ({ peak, std::abs (left[(size_t) i]), std::abs (right[(size_t) i]) });
    }

    // Processing stops before the component is deactivated, reversing the start order.
    processor->setProcessing (false);
    component->setActive (false);
    return peak;
}
