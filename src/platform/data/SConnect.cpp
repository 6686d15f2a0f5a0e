/*
 * Provides a socket connection component that gets its application server object in process, at a
 * given address, or from the first answering server of a simple object broker, along with the
 * broker holding that server list. TSocketConnection refuses changes to the address, port and
 * server name while connected, keeps a Connected value read from a form resource until Loaded, and
 * closes every registered TClientDataSet before it lets go of its server object. It asks for free
 * notification from its broker and clears the pointer when the broker goes away.
 */
#include "platform/data/SConnect.h"

#include <algorithm>

#include "platform/com/ComObj.h"
#include "platform/data/DBClient.h"
#include "platform/rtl/NumConv.h"
#include "platform/vcl/ClassBuilder.h"

// ---- TSimpleObjectBroker ----

TSimpleObjectBroker::TSimpleObjectBroker(TComponent* owner) : TComponent(owner) {}

// Built once; LoadBalanced is registered with the default false for streaming.
const TClass& TSimpleObjectBroker::StaticClass() {
  static const TClass& record = TClassBuilder<TSimpleObjectBroker>()
      .Property("LoadBalanced", &TSimpleObjectBroker::LoadBalanced,
                &TSimpleObjectBroker::SetLoadBalanced)
      .Default(false)
      .Factory()
      .Build();
  return record;
}

void TSimpleObjectBroker::AddServer(const AnsiString& computerName, int32_t port, bool enabled) {
  // Duplicates are kept; the list order is the order SetConnected tries the servers.
  FServers.push_back(TBrokerServer{computerName, port, enabled});
}

const TBrokerServer& TSimpleObjectBroker::Servers(int index) const {
  if (index < 0 || index >= ServerCount())
    throw EListError("List index out of bounds (" + IntToStr(index) + ")");
  return FServers[static_cast<size_t>(index)];
}

// The first server that is enabled and has a name; raises, prefixed with the component name, when
// there is none.
const TBrokerServer& TSimpleObjectBroker::GetServer() const {
  auto it = std::find_if(FServers.begin(), FServers.end(), [](const TBrokerServer& server) {
    return server.Enabled && !server.ComputerName.empty();
  });
  if (it == FServers.end())
    throw EDatabaseError((Name().empty() ? AnsiString() : Name() + ": ") +
                         "the object broker has no server available");
  return *it;
}

// ---- TSocketConnection ----

TSocketConnection::TSocketConnection(TComponent* owner) : TComponent(owner) {}

// Port defaults to DefaultPort and SupportCallbacks to true; Connected is not stored.
const TClass& TSocketConnection::StaticClass() {
  static const TClass& record = TClassBuilder<TSocketConnection>()
      .Property("Address", &TSocketConnection::Address, &TSocketConnection::SetAddress)
      .Property("Port", &TSocketConnection::Port, &TSocketConnection::SetPort)
      .Default(DefaultPort)
      .Property("ServerName", &TSocketConnection::ServerName, &TSocketConnection::SetServerName)
      .Property("ObjectBroker", &TSocketConnection::ObjectBroker,
                &TSocketConnection::SetObjectBroker)
      .Property("SupportCallbacks", &TSocketConnection::SupportCallbacks,
                &TSocketConnection::SetSupportCallbacks)
      .Default(true)
      .Property("Connected", &TSocketConnection::Connected, &TSocketConnection::SetConnected)
      .Stored(false)  // a form resource never connects while it is read
      .Factory()
      .Build();
  return record;
}

AnsiString TSocketConnection::MessagePrefix() const {
  return Name().empty() ? AnsiString() : Name() + ": ";
}

void TSocketConnection::SetAddress(const AnsiString& value) {
  // The same value is a no-op even while connected; only a real change is refused.
  if (value == FAddress) return;
  if (Connected()) throw EDatabaseError(MessagePrefix() + "Cannot change the address while connected");
  FAddress = value;
}

void TSocketConnection::SetPort(int32_t value) {
  if (value == FPort) return;
  // The range 1..65535 is checked before the connection state, so 0 always reports an invalid
  // port.
  if (value <= 0 || value > 65535)
    throw EDatabaseError(MessagePrefix() + IntToStr(value) + " is not a valid port");
  if (Connected()) throw EDatabaseError(MessagePrefix() + "Cannot change the port while connected");
  FPort = value;
}

void TSocketConnection::SetServerName(const AnsiString& value) {
  if (value == FServerName) return;
  if (Connected()) throw EDatabaseError(MessagePrefix() + "Cannot change the server name while connected");
  FServerName = value;
}

void TSocketConnection::SetObjectBroker(TSimpleObjectBroker* value) {
  if (value == FObjectBroker) return;
  // Free notification moves from the old broker to the new one.
  if (FObjectBroker != nullptr) FObjectBroker->RemoveFreeNotification(this);
  FObjectBroker = value;
  if (value != nullptr) value->FreeNotification(this);
}

void TSocketConnection::SetConnected(bool value) {
  // While a form resource is read only the value is kept; Loaded opens the connection once every
  // property is in.
  if (ComponentState().Contains(csLoading)) {
    FStreamedConnected = value;
    return;
  }
  if (value == Connected()) return;
  if (!value) {
    Disconnect();
    return;
  }
  if (FServerName.empty()) throw EDatabaseError(MessagePrefix() + "No server name given");
  // An address takes precedence over the broker, which is used only when no address is set.
  if (!FAddress.empty()) {
    Variant server;
    try {
      server = ConnectTo(FAddress, FPort);
    } catch (const EDatabaseError& e) {
      throw EDatabaseError(MessagePrefix() + e.Message());
    }
    SetAppServer(server);
    return;
  }
  if (FObjectBroker == nullptr)
    throw EDatabaseError(MessagePrefix() + "No address given to connect to");
  // Raises the "no server available" error up front, so the loop below never ends with an empty
  // list of failures.
  FObjectBroker->GetServer();  // raises when no server is enabled
  // The enabled servers in their order: the first that answers.
  AnsiString failures;
  for (int i = 0; i < FObjectBroker->ServerCount(); ++i) {
    const TBrokerServer& server = FObjectBroker->Servers(i);
    if (!server.Enabled || server.ComputerName.empty()) continue;
    try {
      SetAppServer(ConnectTo(server.ComputerName, server.Port));
      return;
    } catch (const EDatabaseError& e) {
      // Failures are joined with "; ", e.g. "Cannot connect to ... at a:211: ...; Cannot connect
      // to ... at b:211: ...".
      failures += (failures.empty() ? "" : "; ") + e.Message();
    }
  }
  throw EDatabaseError(MessagePrefix() + "No server of the object broker answered: " + failures);
}

TRemoteOptions TSocketConnection::RemoteOptions() const {
  // Options set on the component win; otherwise the profile is read again at each connection.
  return FRemoteOptions ? *FRemoteOptions : RemoteOptionsFromProfile();
}

Variant TSocketConnection::ConnectTo(const AnsiString& address, int32_t port) {
  const AnsiString where = address + ":" + IntToStr(port);
  if (address == "127.0.0.1") {
    // The in-process server.
    try {
      return CreateOleObject(FServerName);
    } catch (const Exception& e) {
      throw EDatabaseError("Cannot create the server object " + FServerName + " in process (" +
                           where + "): " + e.Message());
    }
  }
  // Connection errors pass through as the EDatabaseError ConnectAppServer raised; only the
  // object's creation is wrapped below.
  const std::shared_ptr<TRemoteLink> link = ConnectAppServer(address, port, RemoteOptions());
  try {
    return CreateRemoteObject(link, FServerName);
  } catch (const Exception& e) {
    throw EDatabaseError("Cannot create the server object " + FServerName +
                         " on the application server at " + where + ": " + e.Message());
  }
}

void TSocketConnection::SetAppServer(const Variant& obj) {
  // A clear Variant disconnects, closing the data sets.
  if (VarIsClear(obj)) {
    Disconnect();
    return;
  }
  const TDispatchRef* ref = obj.GetIf<TDispatchRef>();
  if (ref == nullptr || !*ref)
    throw EDatabaseError(MessagePrefix() + "The application server must be an automation object, not " +
                         VarTypeAsText(obj.VarType()));
  // The same object again changes nothing and leaves the data sets open.
  if (const TDispatchRef* current = FAppServer.GetIf<TDispatchRef>(); current && *current == *ref)
    return;
  // Disconnect first, so the data sets read through the old object close before it is replaced.
  Disconnect();
  FAppServer = Variant(*ref);
}

void TSocketConnection::Disconnect() {
  // The data sets read through the server object: they close with it.
  const std::vector<TClientDataSet*> clients = FClients;
  for (TClientDataSet* client : clients) client->Close();
  FAppServer = Variant();
}

void TSocketConnection::RegisterClient(TClientDataSet* dataSet) {
  // Each data set is held once, however often it registers.
  if (std::find(FClients.begin(), FClients.end(), dataSet) == FClients.end())
    FClients.push_back(dataSet);
}

void TSocketConnection::UnregisterClient(TClientDataSet* dataSet) {
  FClients.erase(std::remove(FClients.begin(), FClients.end(), dataSet), FClients.end());
}

void TSocketConnection::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // Clears the broker pointer when the broker is destroyed, so SetConnected never uses a freed
  // broker.
  if (operation == opRemove && component != nullptr && component == FObjectBroker)
    FObjectBroker = nullptr;
}

void TSocketConnection::Loaded() {
  TComponent::Loaded();
  if (FStreamedConnected) {
    // Cleared before Open, so the kept value is acted on only once.
    FStreamedConnected = false;
    Open();
  }
}

void TSocketConnection::BeforeDestruction() {
  // Errors from closing the data sets are swallowed so destruction always continues.
  try {
    Disconnect();
  } catch (...) {
    // Closing the data sets only frees memory; destruction goes on.
  }
  TComponent::BeforeDestruction();
}
