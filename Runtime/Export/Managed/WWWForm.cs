using System;
using System.Collections.Generic;
using System.IO;
using System.Text;

namespace NorvoEngine
{
    // The fields of a form a WWW posts: text fields alone go url-encoded,
    // with a file among them as multipart form data.
    public sealed class WWWForm
    {
        readonly List<byte[]> m_FormData = new List<byte[]>();
        readonly List<string> m_FieldNames = new List<string>();
        readonly List<string> m_FileNames = new List<string>();
        readonly List<string> m_Types = new List<string>();
        readonly byte[] m_Boundary;
        bool m_ContainsFiles;

        public WWWForm()
        {
            // 40 characters a part of the data never holds by chance.
            const string letters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
            System.Random random = new System.Random();
            m_Boundary = new byte[40];
            for (int i = 0; i < m_Boundary.Length; i++)
                m_Boundary[i] = (byte)letters[random.Next(letters.Length)];
        }

        public void AddField(string fieldName, string value) { AddField(fieldName, value, Encoding.UTF8); }

        public void AddField(string fieldName, string value, Encoding e)
        {
            m_FieldNames.Add(fieldName);
            m_FileNames.Add(null);
            m_FormData.Add(e.GetBytes(value ?? ""));
            m_Types.Add("text/plain; charset=\"" + e.WebName + "\"");
        }

        public void AddField(string fieldName, int i) { AddField(fieldName, i.ToString()); }

        public void AddBinaryData(string fieldName, byte[] contents) { AddBinaryData(fieldName, contents, null, null); }

        public void AddBinaryData(string fieldName, byte[] contents, string fileName) { AddBinaryData(fieldName, contents, fileName, null); }

        public void AddBinaryData(string fieldName, byte[] contents, string fileName, string mimeType)
        {
            m_ContainsFiles = true;
            bool image = contents.Length > 8 && contents[0] == 0x89 && contents[1] == 0x50 && contents[2] == 0x4e &&
                         contents[3] == 0x47;
            m_FieldNames.Add(fieldName);
            m_FileNames.Add(fileName ?? fieldName + ".dat");
            m_FormData.Add(contents);
            m_Types.Add(mimeType ?? (image ? "image/png" : "application/octet-stream"));
        }

        public Dictionary<string, string> headers
        {
            get
            {
                Dictionary<string, string> made = new Dictionary<string, string>();
                made["Content-Type"] = m_ContainsFiles
                    ? "multipart/form-data; boundary=\"" + Encoding.UTF8.GetString(m_Boundary) + "\""
                    : "application/x-www-form-urlencoded";
                return made;
            }
        }

        public byte[] data
        {
            get
            {
                MemoryStream body = new MemoryStream();
                if (m_ContainsFiles)
                    WriteMultipart(body);
                else
                    WriteUrlEncoded(body);
                return body.ToArray();
            }
        }

        void WriteUrlEncoded(MemoryStream body)
        {
            for (int i = 0; i < m_FormData.Count; i++)
            {
                if (i > 0)
                    Write(body, "&");
                Write(body, WWW.EscapeURL(m_FieldNames[i]) + "=" + WWW.EscapeURL(Encoding.UTF8.GetString(m_FormData[i])));
            }
        }

        void WriteMultipart(MemoryStream body)
        {
            string boundary = Encoding.UTF8.GetString(m_Boundary);
            for (int i = 0; i < m_FormData.Count; i++)
            {
                Write(body, "--" + boundary + "\r\n");
                string disposition = "Content-Disposition: form-data; name=\"" + m_FieldNames[i] + "\"";
                if (m_FileNames[i] != null)
                    disposition += "; filename=\"" + m_FileNames[i] + "\"";
                Write(body, disposition + "\r\nContent-Type: " + m_Types[i] + "\r\n\r\n");
                body.Write(m_FormData[i], 0, m_FormData[i].Length);
                Write(body, "\r\n");
            }
            Write(body, "--" + boundary + "--\r\n");
        }

        static void Write(MemoryStream body, string text)
        {
            byte[] bytes = Encoding.UTF8.GetBytes(text);
            body.Write(bytes, 0, bytes.Length);
        }
    }
}
