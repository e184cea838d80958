/*
 * Gives each framework text key a compile-time name, so that a mistyped name fails to build
 * instead of reaching the fallback text at run time. The constants are views of string literals,
 * need no set-up and can be passed straight to the LocalisationManager getters, which take a
 * std::string_view. ALL gathers the same constants for code that has to walk through them. Adding
 * or removing a key means changing three places: the constant, its entry in ALL and the array's
 * size.
 */
#pragma once
// LocalisationKeys: the framework's own text keys, each a group word and a
// key word joined with "." (GDPR_Title = "GDPR.Title"). Every key has a
// text in the English file.

#include <array>
#include <string_view>

namespace BRLocalisation {

// The keys stand in byte order of their text, not of their C++ names: "GDPR.TitleNoTracking" comes
// before the GDPROneTap group because "." sorts below "O", although the "_" in the names sorts
// above it. ALL has a fixed size of 107, one for each constant: one entry too many does not
// compile, while one too few compiles and leaves an empty view at the end.
class LocalisationKeys {
public:
    // An identifier cannot hold a dot, so "_" stands for it in the name. The group is part of the
    // key: this Okay, PopUpForceConnection.Okay and PopupNoConnection.Okay are three separate
    // keys, and changing the text of one leaves the others alone.
    static constexpr std::string_view Android_Okay = "Android.Okay";
    static constexpr std::string_view Android_StoragePermissionTitle = "Android.StoragePermissionTitle";
    // In this group the word after the dot is the name of an Info.plist entry on Apple platforms.
    // CFBundleDisplayName is the app name the user sees under the icon; CFBundleName is the short
    // bundle name.
    static constexpr std::string_view Apple_CFBundleDisplayName = "Apple.CFBundleDisplayName";
    static constexpr std::string_view Apple_CFBundleName = "Apple.CFBundleName";
    // The UsageDescription entries are the reasons iOS shows the user in its own permission
    // dialogs, here for calendars, location and photos.
    static constexpr std::string_view Apple_NSCalendarsUsageDescription = "Apple.NSCalendarsUsageDescription";
    // There are two location entries because iOS tells access at all times apart from access while
    // the app is in use.
    static constexpr std::string_view Apple_NSLocationAlwaysUsageDescription = "Apple.NSLocationAlwaysUsageDescription";
    static constexpr std::string_view Apple_NSLocationWhenInUseUsageDescription = "Apple.NSLocationWhenInUseUsageDescription";
    static constexpr std::string_view Apple_NSPhotoLibraryUsageDescription = "Apple.NSPhotoLibraryUsageDescription";
    static constexpr std::string_view Cosmetic_MissOut = "Cosmetic.MissOut";
    static constexpr std::string_view CrossPromotion_PlayNow = "CrossPromotion.PlayNow";
    // The same three words, EmailBody, EmailRecipient and EmailSubject, come back under
    // SettingsScreen at the end of the list. They are different keys, so a text changed for one
    // group does not carry over to the other.
    static constexpr std::string_view Feedback_EmailBody = "Feedback.EmailBody";
    static constexpr std::string_view Feedback_EmailRecipient = "Feedback.EmailRecipient";
    static constexpr std::string_view Feedback_EmailSubject = "Feedback.EmailSubject";
    static constexpr std::string_view ForceUpgrade_Body = "ForceUpgrade.Body";
    static constexpr std::string_view ForceUpgrade_Button = "ForceUpgrade.Button";
    static constexpr std::string_view ForceUpgrade_Title = "ForceUpgrade.Title";
    // Endings tell the variants of a text apart: the plain key, Alt and NoTracking. Body, Title
    // and IosRevokeConsent have all three, while AndroidRevokeConsent and IAgree have only the
    // plain key and Alt. Building a key by adding an ending can therefore give one that is not
    // listed.
    static constexpr std::string_view GDPR_AndroidRevokeConsent = "GDPR.AndroidRevokeConsent";
    static constexpr std::string_view GDPR_AndroidRevokeConsentAlt = "GDPR.AndroidRevokeConsentAlt";
    static constexpr std::string_view GDPR_Body = "GDPR.Body";
    static constexpr std::string_view GDPR_BodyAlt = "GDPR.BodyAlt";
    static constexpr std::string_view GDPR_BodyNoTracking = "GDPR.BodyNoTracking";
    static constexpr std::string_view GDPR_Footer = "GDPR.Footer";
    static constexpr std::string_view GDPR_IAgree = "GDPR.IAgree";
    static constexpr std::string_view GDPR_IAgreeAlt = "GDPR.IAgreeAlt";
    static constexpr std::string_view GDPR_IosRevokeConsent = "GDPR.IosRevokeConsent";
    static constexpr std::string_view GDPR_IosRevokeConsentAlt = "GDPR.IosRevokeConsentAlt";
    static constexpr std::string_view GDPR_IosRevokeConsentNoTracking = "GDPR.IosRevokeConsentNoTracking";
    static constexpr std::string_view GDPR_LearnMoreTickBox = "GDPR.LearnMoreTickBox";
    static constexpr std::string_view GDPR_Link = "GDPR.Link";
    static constexpr std::string_view GDPR_NoThanks = "GDPR.NoThanks";
    static constexpr std::string_view GDPR_OK = "GDPR.OK";
    // These OneTap keys belong to the GDPR group and have the dot before OneTap; the GDPROneTap
    // group further down has it after. Moving a key between the two changes its group word, and
    // with it the whole key.
    static constexpr std::string_view GDPR_OneTapConfirm = "GDPR.OneTapConfirm";
    static constexpr std::string_view GDPR_OneTapDesc = "GDPR.OneTapDesc";
    static constexpr std::string_view GDPR_OneTapGDPRToggleDesc = "GDPR.OneTapGDPRToggleDesc";
    static constexpr std::string_view GDPR_OneTapLearnMore = "GDPR.OneTapLearnMore";
    static constexpr std::string_view GDPR_OneTapLearnMoreTitle = "GDPR.OneTapLearnMoreTitle";
    static constexpr std::string_view GDPR_OneTapLetsGoButton = "GDPR.OneTapLetsGoButton";
    static constexpr std::string_view GDPR_OneTapListItem1 = "GDPR.OneTapListItem1";
    static constexpr std::string_view GDPR_OneTapListItem2 = "GDPR.OneTapListItem2";
    // The numbers go from 2 to 4: there is no OneTapListItem3 among the constants, so a loop that
    // builds the keys from 1 to 5 would ask for one that is not listed.
    static constexpr std::string_view GDPR_OneTapListItem4 = "GDPR.OneTapListItem4";
    static constexpr std::string_view GDPR_OneTapListItem5 = "GDPR.OneTapListItem5";
    static constexpr std::string_view GDPR_OneTapMainBody1 = "GDPR.OneTapMainBody1";
    static constexpr std::string_view GDPR_OneTapMainBody2 = "GDPR.OneTapMainBody2";
    static constexpr std::string_view GDPR_OneTapNotAgreeDesc = "GDPR.OneTapNotAgreeDesc";
    static constexpr std::string_view GDPR_OneTapPolicyToggleDesc = "GDPR.OneTapPolicyToggleDesc";
    static constexpr std::string_view GDPR_OneTapTitle = "GDPR.OneTapTitle";
    static constexpr std::string_view GDPR_PrivacyConfirm = "GDPR.PrivacyConfirm";
    static constexpr std::string_view GDPR_PrivacyTickBox = "GDPR.PrivacyTickBox";
    static constexpr std::string_view GDPR_SelectAcceptCheck = "GDPR.SelectAcceptCheck";
    static constexpr std::string_view GDPR_Title = "GDPR.Title";
    static constexpr std::string_view GDPR_TitleAlt = "GDPR.TitleAlt";
    static constexpr std::string_view GDPR_TitleNoTracking = "GDPR.TitleNoTracking";
    static constexpr std::string_view GDPROneTap_AreYouSureFixSettingsButton = "GDPROneTap.AreYouSureFixSettingsButton";
    // Stage1 and Stage2 have the same five endings: ChangeAnyTime, Desc, ListItem1, ListItem2 and
    // Title. Swapping the digit turns a key of one stage into its counterpart; a key added to one
    // stage only would break that.
    static constexpr std::string_view GDPROneTap_AreYouSureStage1ChangeAnyTime = "GDPROneTap.AreYouSureStage1ChangeAnyTime";
    static constexpr std::string_view GDPROneTap_AreYouSureStage1Desc = "GDPROneTap.AreYouSureStage1Desc";
    static constexpr std::string_view GDPROneTap_AreYouSureStage1ListItem1 = "GDPROneTap.AreYouSureStage1ListItem1";
    static constexpr std::string_view GDPROneTap_AreYouSureStage1ListItem2 = "GDPROneTap.AreYouSureStage1ListItem2";
    static constexpr std::string_view GDPROneTap_AreYouSureStage1Title = "GDPROneTap.AreYouSureStage1Title";
    static constexpr std::string_view GDPROneTap_AreYouSureStage2ChangeAnyTime = "GDPROneTap.AreYouSureStage2ChangeAnyTime";
    static constexpr std::string_view GDPROneTap_AreYouSureStage2Desc = "GDPROneTap.AreYouSureStage2Desc";
    static constexpr std::string_view GDPROneTap_AreYouSureStage2ListItem1 = "GDPROneTap.AreYouSureStage2ListItem1";
    static constexpr std::string_view GDPROneTap_AreYouSureStage2ListItem2 = "GDPROneTap.AreYouSureStage2ListItem2";
    static constexpr std::string_view GDPROneTap_AreYouSureStage2Title = "GDPROneTap.AreYouSureStage2Title";
    static constexpr std::string_view GDPROneTap_AreYouSureUnderstand = "GDPROneTap.AreYouSureUnderstand";
    static constexpr std::string_view GDPROneTap_InfoSettingsBackButton = "GDPROneTap.InfoSettingsBackButton";
    static constexpr std::string_view GDPROneTap_InfoSettingsPrivacyPolicy = "GDPROneTap.InfoSettingsPrivacyPolicy";
    static constexpr std::string_view GDPROneTap_InfoSettingsSaveButton = "GDPROneTap.InfoSettingsSaveButton";
    static constexpr std::string_view GDPROneTap_InfoSettingsTitle = "GDPROneTap.InfoSettingsTitle";
    static constexpr std::string_view GDPROneTap_InfoSettingsToggle = "GDPROneTap.InfoSettingsToggle";
    static constexpr std::string_view GDPROneTap_PrivacySettingsButton = "GDPROneTap.PrivacySettingsButton";
    static constexpr std::string_view GDPROneTap_SupportButton = "GDPROneTap.SupportButton";
    // A search for the prefix "GDPR" finds this group, GDPROneTap and GDPR itself. Include the dot
    // to get just one: "GDPR." leaves out the other two.
    static constexpr std::string_view GDPRReminder_PrivacyButton = "GDPRReminder.PrivacyButton";
    static constexpr std::string_view GDPRReminder_Title = "GDPRReminder.Title";
    static constexpr std::string_view Generic_CollectButton = "Generic.CollectButton";
    static constexpr std::string_view Generic_DoubleButton = "Generic.DoubleButton";
    static constexpr std::string_view Generic_GameName = "Generic.GameName";
    static constexpr std::string_view Generic_TripleButton = "Generic.TripleButton";
    // BRIDFAPopUp uses Accept, Description, DontAllowButton and Title, but writes them as literals
    // of its own. Renaming a key here does not reach the pop-up, so both have to change together.
    static constexpr std::string_view IDFA_Accept = "IDFA.Accept";
    static constexpr std::string_view IDFA_Description = "IDFA.Description";
    static constexpr std::string_view IDFA_DontAllowButton = "IDFA.DontAllowButton";
    // Its second word is an Info.plist entry too: the text iOS puts in its tracking permission
    // dialog. It sits in the IDFA group and not with the other Info.plist names under Apple.
    static constexpr std::string_view IDFA_NSUserTrackingUsageDescription = "IDFA.NSUserTrackingUsageDescription";
    static constexpr std::string_view IDFA_Title = "IDFA.Title";
    static constexpr std::string_view LoadingScreen_Loading = "LoadingScreen.Loading";
    // PopUp has a capital U here and in PopUpSettings, but a small one in the two Popup groups
    // that follow. The spelling is part of the key, and it also puts these groups first, as "U"
    // sorts before "u".
    static constexpr std::string_view PopUpForceConnection_Okay = "PopUpForceConnection.Okay";
    static constexpr std::string_view PopUpForceConnection_Title = "PopUpForceConnection.Title";
    static constexpr std::string_view PopUpSettings_PrivacyPolicy = "PopUpSettings.PrivacyPolicy";
    static constexpr std::string_view PopUpSettings_Title = "PopUpSettings.Title";
    static constexpr std::string_view PopupClearInterstitial_Title = "PopupClearInterstitial.Title";
    static constexpr std::string_view PopupNoConnection_NoAdToShow = "PopupNoConnection.NoAdToShow";
    static constexpr std::string_view PopupNoConnection_NoConnection = "PopupNoConnection.NoConnection";
    static constexpr std::string_view PopupNoConnection_Okay = "PopupNoConnection.Okay";
    // Bodies and titles both run from 1 to 3, but the bodies are listed before the titles, so a
    // body and the title with its number are three entries apart in ALL.
    static constexpr std::string_view PushMessage_Body1 = "PushMessage.Body1";
    static constexpr std::string_view PushMessage_Body2 = "PushMessage.Body2";
    static constexpr std::string_view PushMessage_Body3 = "PushMessage.Body3";
    static constexpr std::string_view PushMessage_Title1 = "PushMessage.Title1";
    static constexpr std::string_view PushMessage_Title2 = "PushMessage.Title2";
    static constexpr std::string_view PushMessage_Title3 = "PushMessage.Title3";
    static constexpr std::string_view RatingWidget_Feedback = "RatingWidget.Feedback";
    static constexpr std::string_view RatingWidget_HighNoPrize = "RatingWidget.HighNoPrize";
    static constexpr std::string_view RatingWidget_HighPrize = "RatingWidget.HighPrize";
    static constexpr std::string_view RatingWidget_Low = "RatingWidget.Low";
    static constexpr std::string_view RatingWidget_PleaseRate = "RatingWidget.PleaseRate";
    static constexpr std::string_view RatingWidget_Rate = "RatingWidget.Rate";
    static constexpr std::string_view RatingWidget_Title = "RatingWidget.Title";
    static constexpr std::string_view SettingsScreen_EmailBody = "SettingsScreen.EmailBody";
    static constexpr std::string_view SettingsScreen_EmailRecipient = "SettingsScreen.EmailRecipient";
    static constexpr std::string_view SettingsScreen_EmailSubject = "SettingsScreen.EmailSubject";

    // Every key above, in the order above.
    static constexpr std::array<std::string_view, 107> ALL = {
        Android_Okay, Android_StoragePermissionTitle, Apple_CFBundleDisplayName,
        Apple_CFBundleName, Apple_NSCalendarsUsageDescription, Apple_NSLocationAlwaysUsageDescription,
        Apple_NSLocationWhenInUseUsageDescription, Apple_NSPhotoLibraryUsageDescription, Cosmetic_MissOut,
        CrossPromotion_PlayNow, Feedback_EmailBody, Feedback_EmailRecipient,
        Feedback_EmailSubject, ForceUpgrade_Body, ForceUpgrade_Button,
        ForceUpgrade_Title, GDPR_AndroidRevokeConsent, GDPR_AndroidRevokeConsentAlt,
        GDPR_Body, GDPR_BodyAlt, GDPR_BodyNoTracking,
        GDPR_Footer, GDPR_IAgree, GDPR_IAgreeAlt,
        GDPR_IosRevokeConsent, GDPR_IosRevokeConsentAlt, GDPR_IosRevokeConsentNoTracking,
        GDPR_LearnMoreTickBox, GDPR_Link, GDPR_NoThanks,
        GDPR_OK, GDPR_OneTapConfirm, GDPR_OneTapDesc,
        GDPR_OneTapGDPRToggleDesc, GDPR_OneTapLearnMore, GDPR_OneTapLearnMoreTitle,
        GDPR_OneTapLetsGoButton, GDPR_OneTapListItem1, GDPR_OneTapListItem2,
        GDPR_OneTapListItem4, GDPR_OneTapListItem5, GDPR_OneTapMainBody1,
        GDPR_OneTapMainBody2, GDPR_OneTapNotAgreeDesc, GDPR_OneTapPolicyToggleDesc,
        GDPR_OneTapTitle, GDPR_PrivacyConfirm, GDPR_PrivacyTickBox,
        GDPR_SelectAcceptCheck, GDPR_Title, GDPR_TitleAlt,
        GDPR_TitleNoTracking, GDPROneTap_AreYouSureFixSettingsButton, GDPROneTap_AreYouSureStage1ChangeAnyTime,
        GDPROneTap_AreYouSureStage1Desc, GDPROneTap_AreYouSureStage1ListItem1, GDPROneTap_AreYouSureStage1ListItem2,
        GDPROneTap_AreYouSureStage1Title, GDPROneTap_AreYouSureStage2ChangeAnyTime, GDPROneTap_AreYouSureStage2Desc,
        GDPROneTap_AreYouSureStage2ListItem1, GDPROneTap_AreYouSureStage2ListItem2, GDPROneTap_AreYouSureStage2Title,
        GDPROneTap_AreYouSureUnderstand, GDPROneTap_InfoSettingsBackButton, GDPROneTap_InfoSettingsPrivacyPolicy,
        GDPROneTap_InfoSettingsSaveButton, GDPROneTap_InfoSettingsTitle, GDPROneTap_InfoSettingsToggle,
        GDPROneTap_PrivacySettingsButton, GDPROneTap_SupportButton, GDPRReminder_PrivacyButton,
        GDPRReminder_Title, Generic_CollectButton, Generic_DoubleButton,
        Generic_GameName, Generic_TripleButton, IDFA_Accept,
        IDFA_Description, IDFA_DontAllowButton, IDFA_NSUserTrackingUsageDescription,
        IDFA_Title, LoadingScreen_Loading, PopUpForceConnection_Okay,
        PopUpForceConnection_Title, PopUpSettings_PrivacyPolicy, PopUpSettings_Title,
        PopupClearInterstitial_Title, PopupNoConnection_NoAdToShow, PopupNoConnection_NoConnection,
        PopupNoConnection_Okay, PushMessage_Body1, PushMessage_Body2,
        PushMessage_Body3, PushMessage_Title1, PushMessage_Title2,
        PushMessage_Title3, RatingWidget_Feedback, RatingWidget_HighNoPrize,
        RatingWidget_HighPrize, RatingWidget_Low, RatingWidget_PleaseRate,
        RatingWidget_Rate, RatingWidget_Title, SettingsScreen_EmailBody,
        SettingsScreen_EmailRecipient, SettingsScreen_EmailSubject,
    };
};

}  // namespace BRLocalisation
