/*
 * Looks up compiled-in resources by name when the build includes them. Otherwise it returns an
 * empty resource, which loadEmbeddedImage turns into an invalid image.
 */
#include "editor/lookandfeel/EmbeddedResources.h"

#if HALCYRA_HAS_RESOURCES
 #include "BinaryData.h"
#endif

EmbeddedResource getEmbeddedResource (const char* resourceName)
{
   #if HALCYRA_HAS_RESOURCES
    int size = 0;

    // A name that is not found falls through to the empty result.
    if (auto* data = BinaryData::getNamedResource (resourceName, size))
        return { data, size };
   #else
    juce::ignoreUnused (resourceName);
   #endif

    return {};
}

juce::Image loadEmbeddedImage (const char* resourceName)
{
    const auto resource = getEmbeddedResource (resourceName);

    if (resource.data == nullptr)
        return {};

    return juce::ImageCache::getFromMemory (resource.data, resource.size);
}
