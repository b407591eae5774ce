#pragma once

// The connection of a controller window with its controller: 0 off,
// 1 connecting (version asked), 2 connected, 3 disconnecting (off command sent).
enum class KRVConnEvent {
    Connect,           // the main window connects window 1 in Standard mode
    OnOffButton,       // the window's own on/off button
    VersionReply,      // reply 20 of the accepted length
    RequestDisconnect, // the main window ends the link in Standard mode
    DisconnectReply,   // reply 2
    WatchdogExpiry,    // no message within 450 ms of a request
};

enum class KRVConnAction {
    None,
    ConnectRequest,    // on captions, then the version request
    DisconnectRequest, // the off command; captions stay
    Disconnect,        // end at once
    DisconnectNoReply, // end at once, then the no-response box
};

struct KRVConnStep
{
    int next;
    KRVConnAction action;
    friend bool operator==(const KRVConnStep &, const KRVConnStep &) = default;
};

KRVConnStep KRVConnectionStep(int state, KRVConnEvent event);
