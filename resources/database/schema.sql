-- The tables of an empty "db.s3db". Column names stand in square brackets, which is how the
-- start-up's column test finds them.
CREATE TABLE [users] (
  [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [FirstName] TEXT,
  [LastName] TEXT,
  [Email] TEXT,
  [phonenumber] TEXT,
  [Gender] INTEGER,
  [Birthdate] TEXT,
  [Height] TEXT,
  [HeightUnit] INTEGER,
  [Weight] TEXT,
  [WeightUnit] INTEGER,
  [DiabeticSince] TEXT,
  [DiabetesType] INTEGER,
  [Hypo] INTEGER,
  [Hyper] INTEGER
);

CREATE TABLE [devices] (
  [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [UserID] INTEGER,
  [Kind] INTEGER,
  [Model] INTEGER,
  [DeviceIDCode] TEXT,
  [LastValues] TEXT,
  [SyncDate] TEXT,
  [serialNo] TEXT
);
CREATE INDEX [devices_DeviceIDCode] ON [devices] ([DeviceIDCode]);
CREATE INDEX [devices_UserID] ON [devices] ([UserID]);

CREATE TABLE [glucoses] (
  [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
  [UserID] INTEGER,
  [DeviceID] INTEGER,
  [Value] INTEGER,
  [Event] INTEGER,
  [Date] TEXT
);
CREATE INDEX [glucoses_UserID] ON [glucoses] ([UserID]);

CREATE TABLE [option] (
  [ID] INTEGER PRIMARY KEY,
  [Addr] TEXT,
  [Password] TEXT,
  [PasswordUse] INTEGER,
  [GlucoseUnit] INTEGER,
  [GlucoseCntPerPeriod] INTEGER,
  [Hypo] INTEGER,
  [Hyper] INTEGER,
  [HypoColor] TEXT,
  [HyperColor] TEXT,
  [PrinterName] TEXT,
  [Language] INTEGER,
  [DateFormat] INTEGER,
  [TimeFormat] INTEGER,
  [usersSortBy] INTEGER,
  [ExportKind] INTEGER,
  [ExportJpegQuality] INTEGER,
  [HeadSettings] TEXT,
  [FootSettings] TEXT,
  [PDFSettings] TEXT,
  [ChartSettings] TEXT
)
