#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/platform/native_bridge.h"
#include "tests/support/temp_folder.h"

using engine::Device;
using engine::DeviceProfile;

namespace {

using Environment = std::map<std::string, std::string>;

// Builds a profile from the given map instead of the process environment. A missing variable
// yields nullptr, as the real getenv does, while one set to an empty string stays distinguishable.
// The returned pointers refer to strings inside env, which outlives the call to Read.
DeviceProfile ReadWith(const Environment& env, std::string_view machineId = "0123456789abcdef",
                       std::string* error = nullptr) {
    auto getenv = [&env](const char* name) -> const char* {
        auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    };
    return Device::Read(getenv, machineId, "Linux 6.1", "x86_64", error);
}

TEST(Device, LanguageAndCountryComeFromTheLocaleVariablesInPosixOrder) {
    struct Case {
        Environment env;
        std::string tag, country;
    };
    // LC_ALL wins over LC_MESSAGES, which wins over LANG, and an empty value counts as unset, as
    // the last row shows. The encoding after the dot and the modifier after the at sign are
    // dropped, so "pt_BR.UTF-8" becomes tag "pt-BR" and country "BR". C, POSIX and an empty
    // environment fall back to "en" without a country.
    const Case cases[] = {
        {{{"LANG", "pt_BR.UTF-8"}}, "pt-BR", "BR"},
        {{{"LANG", "de_DE@euro"}}, "de-DE", "DE"},
        {{{"LANG", "fr"}}, "fr", ""},
        {{{"LANG", "C"}}, "en", ""},
        {{{"LANG", "C.UTF-8"}}, "en", ""},
        {{{"LANG", "POSIX"}}, "en", ""},
        {{}, "en", ""},
        {{{"LANG", "en_GB.UTF-8"}, {"LC_MESSAGES", "it_IT.UTF-8"}}, "it-IT", "IT"},
        {{{"LANG", "en_GB.UTF-8"}, {"LC_MESSAGES", "it_IT"}, {"LC_ALL", "sv_SE.UTF-8"}}, "sv-SE", "SE"},
        {{{"LANG", "es_ES"}, {"LC_ALL", ""}}, "es-ES", "ES"},
    };
    for (const Case& c : cases) {
        const DeviceProfile profile = ReadWith(c.env);
        // An empty map has no first entry to dereference, hence the check before building the
        // failure message.
        EXPECT_EQ(profile.languageTag, c.tag) << (c.env.empty() ? "" : c.env.begin()->second);
        EXPECT_EQ(profile.country, c.country) << (c.env.empty() ? "" : c.env.begin()->second);
    }
}

TEST(Device, TheUniqueIdIsAnAppKeyedDigestOfTheMachineId) {
    const DeviceProfile a = ReadWith({}, "0123456789abcdef");
    EXPECT_EQ(a.uniqueIdentifier.size(), 32u);
    EXPECT_EQ(a.uniqueIdentifier.find("0123456789abcdef"), std::string::npos) << "the machine id stays private";
    EXPECT_EQ(ReadWith({}, "0123456789abcdef").uniqueIdentifier, a.uniqueIdentifier) << "stable";
    EXPECT_NE(ReadWith({}, "fedcba9876543210").uniqueIdentifier, a.uniqueIdentifier);
    // Without a machine id there is nothing to digest, so a fixed constant is returned in place of
    // a digest.
    EXPECT_EQ(ReadWith({}, "").uniqueIdentifier, Device::NO_UNIQUE_ID);
    EXPECT_EQ(a.advertisingId, Device::ZERO_ADVERTISING_ID);
    EXPECT_EQ(a.model, "Desktop x86_64");
    EXPECT_EQ(a.operatingSystem, "Linux 6.1");
    EXPECT_EQ(a.processorType, "x86_64");
}

TEST(Device, AProfileFileOverridesFieldByFieldAndABrokenOneKeepsTheMachinesValues) {
    test_support::TempFolder folder;
    const auto file = (folder.Path() / "phone.json").string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read below.
    std::ofstream(file) << R"({"model": "Pixel 7", "language": "pt-BR", "country": "BR", "uniqueId": "u-1",
                              "advertisingId": "38400000-8cf0-11bd-b23e-10b96e40000d", "processor": "arm64-v8a", "keyboards": ["pt_BR", "en_US"]})";
    std::string error;
    // LANG is set to German on purpose: the Portuguese values expected below can then come from
    // the profile file alone.
    DeviceProfile p = ReadWith({{"LANG", "de_DE"}, {"WELLDRIVER_DEVICE_PROFILE", file}}, "m", &error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(p.model, "Pixel 7");
    EXPECT_EQ(p.operatingSystem, "Linux 6.1") << "not in the profile";
    EXPECT_EQ(p.languageTag, "pt-BR");
    EXPECT_EQ(p.country, "BR");
    EXPECT_EQ(p.uniqueIdentifier, "u-1");
    EXPECT_EQ(p.advertisingId, "38400000-8cf0-11bd-b23e-10b96e40000d");
    EXPECT_EQ(p.processorType, "arm64-v8a");
    EXPECT_EQ(p.keyboards, (std::vector<std::string>{"pt_BR", "en_US"}));

    // The first text is not valid JSON; the second parses but is an array rather than an object.
    // Both have to be reported with the file's name and leave the language from LANG in place.
    for (const char* broken : {"{not json", R"(["a"])"}) {
        std::ofstream(file) << broken;
        error.clear();
        p = ReadWith({{"LANG", "de_DE"}, {"WELLDRIVER_DEVICE_PROFILE", file}}, "m", &error);
        EXPECT_NE(error.find("phone.json"), std::string::npos) << broken;
        EXPECT_EQ(p.languageTag, "de-DE") << broken;
    }
    // Cleared so that the message checked next can't be left over from the broken files.
    error.clear();
    ReadWith({{"WELLDRIVER_DEVICE_PROFILE", file + ".missing"}}, "m", &error);
    EXPECT_NE(error.find("cannot be read"), std::string::npos);
}

// Gives each test its own engine and bridge, with a known profile behind them. The profile is set
// through a static function, so TearDown has to remove it again.
class NativeBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        DeviceProfile profile;
        profile.languageTag = "pt-BR";
        profile.country = "BR";
        profile.keyboards = {"pt_BR", "en_US"};
        Device::SetForTesting(profile);
    }
    void TearDown() override { Device::SetForTesting(std::nullopt); }
    // Declared before the bridge reference because members are initialised in this order and the
    // reference is obtained from the engine.
    engine::Engine m_engine;
    engine::NativeBridge& m_bridge = m_engine.GetSubsystem<engine::NativeBridge>();
};

TEST_F(NativeBridgeTest, TheStandInClassesAnswerFromTheProfileAndRecordEveryCall) {
    EXPECT_EQ(m_bridge.FindClass("com.example.Missing"), nullptr);
    auto location = m_bridge.FindClass(engine::NativeBridge::DEVICE_LOCATION);
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(location->CallStaticString("GetLanguageCode"), "pt-BR");
    EXPECT_EQ(location->CallStaticString("GetCountry"), "BR");
    EXPECT_EQ(location->CallStaticInt("GetNumKeyboards"), 2);
    // The index is passed as text and counts from zero: "1" is the second of two keyboards, and
    // "2" is past the end and gives an empty string.
    EXPECT_EQ(location->CallStaticString("GetKeyboardLanguage", {"1"}), "en_US");
    EXPECT_EQ(location->CallStaticString("GetKeyboardLanguage", {"2"}), "");
    EXPECT_TRUE(location->CallStaticBool("CheckWriteExternalPermission"));
    m_bridge.FindClass(engine::NativeBridge::BROADCAST)->CallStatic("Start");
    engine::LogCapture log;
    EXPECT_EQ(location->CallStaticString("Nope"), "");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "DeviceLocation.Nope"));
    // Calls are listed in order with their arguments, including the unknown method that failed.
    // Looking up a class adds no entry.
    EXPECT_EQ(m_bridge.Calls(), (std::vector<std::string>{
                                    "DeviceLocation.GetLanguageCode()", "DeviceLocation.GetCountry()",
                                    "DeviceLocation.GetNumKeyboards()", "DeviceLocation.GetKeyboardLanguage(1)",
                                    "DeviceLocation.GetKeyboardLanguage(2)",
                                    "DeviceLocation.CheckWriteExternalPermission()", "Broadcast.Start()",
                                    "DeviceLocation.Nope()"}));
}

// Accepts one method name and declines the rest, so a test can see which component a message
// reached. The log is borrowed from the test and has to be set before a matching message arrives.
struct Receiver : engine::Component, engine::NativeMessageReceiver {
    std::vector<std::string>* log = nullptr;
    std::string only;
    bool ReceiveNativeMessage(std::string_view method, const std::string& argument) override {
        if (method != only) return false;
        log->push_back(GetObject().Name() + ":" + std::string(method) + "(" + argument + ")");
        return true;
    }
};

TEST_F(NativeBridgeTest, MessagesReachTheNamedObjectOnTheNextFrame) {
    std::vector<std::string> got;
    engine::SceneObject& target = m_engine.CreateObject("Target");
    auto& a = target.AddComponent<Receiver>();
    a.log = &got, a.only = "_Ping";
    // A second receiver on the same object: the first declines "_Other", so the message has to be
    // offered to this one as well.
    auto& b = target.AddComponent<Receiver>();
    b.log = &got, b.only = "_Other";
    // The low-memory notice travels as an ordinary message, so an object with the bridge's
    // reserved name is needed to receive it.
    engine::SceneObject& relay = m_engine.CreateObject(std::string(engine::NativeBridge::MEMORY_WARNING_OBJECT));
    auto& c = relay.AddComponent<Receiver>();
    c.log = &got, c.only = std::string(engine::NativeBridge::MEMORY_WARNING_METHOD);

    m_bridge.SendMessage("Target", "_Ping", "1");
    m_bridge.SendMessage("Target", "_Other", "2");
    m_engine.SendLowMemory();
    EXPECT_TRUE(got.empty()) << "delivered on the main thread's next frame";
    // Has to exist before Step, since the warnings about missing receivers are expected from
    // delivery.
    engine::LogCapture log;
    m_bridge.SendMessage("Nobody", "_Ping");
    m_bridge.SendMessage("Target", "_Unknown");
    m_engine.Step();
    // Delivery keeps the order of sending, and the low-memory message takes its turn behind the
    // two earlier ones with an empty argument.
    EXPECT_EQ(got, (std::vector<std::string>{"Target:_Ping(1)", "Target:_Other(2)",
                                             "AppDelegateLoudspeaker:" +
                                                 std::string(engine::NativeBridge::MEMORY_WARNING_METHOD) + "()"}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Nobody._Ping has no receiver"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Target._Unknown has no receiver"));
}

}  // namespace
