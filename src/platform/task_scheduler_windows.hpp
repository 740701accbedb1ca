#pragma once
// The few pieces of COM the Task Scheduler needs: COM started and ended per
// call, references and strings that free themselves, and the root task folder
// of this user's connection.

#include "platform/platform.hpp"

#include <windows.h>
#include <oleauto.h>
#include <taskschd.h>

#include <string>
#include <string_view>
#include <utility>

namespace sovex::platform::task_scheduler {

// "what: the system's text (0x8007....)"; throws nothing.
std::string hresult_text(std::string_view what, HRESULT result);

[[noreturn]] inline void fail(std::string_view what, HRESULT result)
{
    throw PlatformError(hresult_text(what, result));
}

// COM for the calling thread while it lives. A thread that already runs COM in
// the other apartment model is used as it is (and left so). The multithreaded
// apartment needs no window: a single-threaded one makes a hidden window, for
// which Wine may start its desktop process, which then inherits (and holds
// open) the standard handles of a program run with pipes.
class ComScope final {
public:
    ComScope()
    {
        const HRESULT result = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        if (result == RPC_E_CHANGED_MODE)
            return;
        if (FAILED(result))
            fail("COM", result);
        initialised_ = true;
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    ~ComScope()
    {
        if (initialised_)
            ::CoUninitialize();
    }

private:
    bool initialised_ = false;
};

template <typename T>
class ComPtr final {
public:
    ComPtr() = default;
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ComPtr(ComPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    ~ComPtr()
    {
        if (object_)
            object_->Release();
    }
    T* operator->() const { return object_; }
    T* get() const { return object_; }
    T** put() { return &object_; }
    void** put_void() { return reinterpret_cast<void**>(&object_); }

private:
    T* object_ = nullptr;
};

class Bstr final {
public:
    Bstr() = default;
    explicit Bstr(const std::wstring& text) : text_(::SysAllocStringLen(text.data(), UINT(text.size())))
    {
        if (!text_)
            fail("SysAllocStringLen", E_OUTOFMEMORY);
    }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    ~Bstr() { ::SysFreeString(text_); }
    BSTR get() const { return text_; }
    BSTR* put() { return &text_; }
    std::wstring text() const { return text_ ? std::wstring(text_, ::SysStringLen(text_)) : std::wstring(); }

private:
    BSTR text_ = nullptr;
};

// A VARIANT that stands for "not given".
inline VARIANT no_value()
{
    VARIANT value;
    ::VariantInit(&value);
    return value;
}

// A connection to this machine's Task Scheduler as this user, and its root
// folder ("\"). The caller keeps a ComScope alive around it.
struct Connection {
    ComPtr<ITaskService> service;
    ComPtr<ITaskFolder> root;
};
Connection connect();

// What Task Scheduler answers for a task or folder that is not there.
inline bool is_missing(HRESULT result)
{
    return result == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) || result == HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
}

// "Sovex automatic cleaning (NAME)", NAME being this account's user name, so
// that two accounts of one machine keep a task each. The uninstaller builds
// the same name.
std::wstring task_name();

}  // namespace sovex::platform::task_scheduler
