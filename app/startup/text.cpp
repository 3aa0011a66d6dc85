/*
 * Holds two policy texts as string constants, copies them into each component on construction, and
 * hands one copy to the label at start. The label gets the member and not the constant, so a
 * text_new changed between construction and the start hook is what appears. Later changes to the
 * member do not reach the label through this code.
 */
#include "app/startup/text.h"

#include "platform/ui/Label.h"

// Adjacent literals join with nothing added between them, so a piece that breaks in mid-sentence
// needs its trailing space, and each \n\n makes the blank line between paragraphs. The wording
// describes how the app stores data and uses the network, so a change in that behaviour needs a
// matching change here.
const char* text::kPrivacyPolicy =
    "Privacy policy\n\n"
    "Quorvel is a music app that runs on your device. We wrote it to make loops, not to collect "
    "data about the people who play them. This page explains what the app stores, where it "
    "stores it and what it never does.\n\n"
    "What the app stores. Your settings (the preset you used last, the state of the help "
    "labels, knob positions, the list of your recordings) are kept in a small settings file in "
    "the app's own data folder on this device. Recordings you make are written as WAV files to "
    "your music folder. Sounds you record with the microphone stay on the device, on the pad "
    "you recorded them for. Audio files you import are read from the place you pick them from; "
    "the app does not copy them anywhere else.\n\n"
    "What the app does not do. It has no account and asks for no name, e-mail address or phone "
    "number. It does not track you, show advertising or sell or share anything about you. It "
    "sends no recordings, samples or settings over the network. The microphone is used only "
    "while you record a sample, and you start and stop that yourself.\n\n"
    "Network use. The app may check whether the internet can be reached, so it can tell you "
    "when a link cannot open. That check sends no personal data. Links to our web site and "
    "social pages open in your browser, where those sites' own policies apply.\n\n"
    "Sharing. When you share a recording, the app hands the file to the sharing function of "
    "your system, and you choose where it goes. Nothing is shared without your action.\n\n"
    "Notifications. If you allow them, the app may show an occasional reminder. The texts come "
    "with the app; no server decides when you see them.\n\n"
    "Children. The app collects no personal information from anyone, children included.\n\n"
    "Deleting your data. Removing the app removes its settings and private files. Recordings in "
    "your music folder stay until you delete them, from the app's list or with your file "
    "manager.\n\n"
    "Changes. If this policy changes, the new text ships with an update of the app and is shown "
    "here.\n\n"
    "Questions. Write to us through the contact page of our web site and we will answer.";

// A separate literal, not built from the shorter one: an edit to the policy has to be made in both
// to keep them in agreement.
const char* text::kPrivacyPolicyLong =
    "Privacy policy (full text)\n\n"
    "This longer version repeats the policy above and adds detail for each point. The app keeps "
    "its settings in its private data folder, writes recordings to the music folder, keeps "
    "microphone samples on the device, reads imported files only from where you pick them, "
    "collects no personal data, shows no advertising, sends nothing about you over the network, "
    "probes internet reachability without personal data, shares recordings only when you ask it "
    "to through your system's sharing function, and shows local reminders only if you allow "
    "them. Removing the app removes its private data; your recordings stay until you delete "
    "them. Updates to the policy ship with updates of the app.";

// Both pointers are initialized from literals, before any dynamic initialization, so even a
// component built by a static object gets its texts.
text::text() : text_new(kPrivacyPolicy), texts(kPrivacyPolicyLong) {}

void text::onStart() {
  // With no label bound, nothing is shown.
  if (label) label->setText(text_new);
}
