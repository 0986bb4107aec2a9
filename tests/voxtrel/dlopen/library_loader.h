/*
 * Owns one dlopen handle to the built library for a test's lifetime and looks up its exports as
 * typed function pointers.
 */
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

// Loads the built libvoxtrel.so for one test and finds its exports by name.
class LoadedVoxtrel {
public:
    // RTLD_NOW resolves every symbol at load, so an unresolved dependency shows up as a failed
    // load that dlerror explains.
    LoadedVoxtrel() { m_handle = dlopen(VOXTREL_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL); }
    ~LoadedVoxtrel() { Unload(); }
    LoadedVoxtrel(const LoadedVoxtrel &) = delete;
    LoadedVoxtrel &operator=(const LoadedVoxtrel &) = delete;

    bool Loaded() const { return m_handle != nullptr; }
    void Unload()
    {
        if (m_handle != nullptr)
            dlclose(m_handle);
        // Cleared so that the destructor, running after an explicit Unload, closes nothing a
        // second time.
        m_handle = nullptr;
    }

    void *Symbol(const std::string &name) const
    {
        return m_handle != nullptr ? dlsym(m_handle, name.c_str()) : nullptr;
    }

    template <typename Function>
    Function *Get(const std::string &name) const
    {
        return reinterpret_cast<Function *>(Symbol(name));
    }

private:
    void *m_handle = nullptr;
};
